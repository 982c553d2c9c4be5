-- Sound store: one mp3 per word of a lesson, for one accent.

CREATE TABLE snds (
  nid  INTEGER PRIMARY KEY,             -- the word id, so blobs are addressed by word id
  data BLOB
);
