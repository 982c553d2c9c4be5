-- Main database: the user's lesson catalogue and the help bubbles already seen.

CREATE TABLE lessons (
  id             INTEGER PRIMARY KEY,  -- negative: made locally; positive: from the server
  lesson_name    TEXT,                 -- "-DELETED" marks a lesson purged at the next close
  code           TEXT,                 -- "SYN" rows stay out of the list and the word total
  built_in       INTEGER DEFAULT 0,
  num            INTEGER DEFAULT 0,
  visible        INTEGER DEFAULT 1,
  ord            INTEGER DEFAULT 0,
  start_date     TEXT,
  lastfixed_date TEXT,
  is_done        INTEGER DEFAULT 0,
  point          INTEGER DEFAULT 0,
  remote         INTEGER DEFAULT 0,
  share          INTEGER DEFAULT 0,
  sound_request  INTEGER DEFAULT 0,
  sound_result   INTEGER DEFAULT 0,
  uid            INTEGER DEFAULT 0,
  user           TEXT
);
CREATE INDEX lessons_code ON lessons(code);

CREATE TABLE helps (
  id     INTEGER PRIMARY KEY,          -- help bubble topic
  viewed INTEGER DEFAULT 0    -- 1 once the user confirmed it
);
INSERT INTO helps(id) VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12),
                             (13), (14), (15), (16), (17), (20);

CREATE TABLE dicts (
  did      INTEGER PRIMARY KEY,
  name     TEXT,
  built_in INTEGER DEFAULT 0,
  num      INTEGER DEFAULT 0,
  visible  INTEGER DEFAULT 1,
  ord      INTEGER DEFAULT 0
);
