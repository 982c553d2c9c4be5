-- Lesson file: the words, the daily schedule and the change journal.

CREATE TABLE nodes (
  id              INTEGER PRIMARY KEY,  -- the word id; rows are kept in id order
  ord             INTEGER,
  title           TEXT,
  meaning         TEXT,
  phonetic        TEXT,
  pos             TEXT,
  synonyms        TEXT,
  antonyms        TEXT,
  related         TEXT,
  unit            TEXT,
  level           INTEGER,
  view            INTEGER DEFAULT 0,  -- incremented in place
  learned_on      TEXT,                 -- "yyyy-mm-dd hh:nn:ss" or NULL
  loved_on        TEXT,                 -- "yyyy-mm-dd hh:nn:ss" or NULL
  reviewed_on     TEXT,
  is_100          INTEGER,
  multi_sound     INTEGER,
  is_be           INTEGER,
  is_name         INTEGER,
  sound_path      TEXT,
  note            TEXT,
  loop_           INTEGER,
  example         TEXT,
  remote          INTEGER,              -- -1 sound to fetch, 1 sound stored, 0 nothing to do
  created_date    TEXT,
  updated_date    TEXT,
  learned_point   INTEGER DEFAULT 0,
  practised_on    TEXT,
  tested_on       TEXT,
  heard_on        TEXT,
  saw_on          TEXT,
  spelled_on      TEXT,
  -- A practice counts as not yet done while its result is 0; points start at 0
  -- so that the lesson total is a number before every kind was practised.
  practised_ok    INTEGER DEFAULT 0,
  tested_ok       INTEGER DEFAULT 0,
  heard_ok        INTEGER DEFAULT 0,
  saw_ok          INTEGER DEFAULT 0,
  spelled_ok      INTEGER DEFAULT 0,
  practised_point INTEGER DEFAULT 0,
  tested_point    INTEGER DEFAULT 0,
  heard_point     INTEGER DEFAULT 0,
  saw_point       INTEGER DEFAULT 0,
  spelled_point   INTEGER DEFAULT 0
);
-- Title look-ups (exact, and by stem).
CREATE INDEX nodes_title ON nodes(title);
-- Learned and loved counts, lists and time windows. Rows with a NULL stamp
-- stay in id order inside these indexes, like the table itself.
CREATE INDEX nodes_learned_on ON nodes(learned_on);
CREATE INDEX nodes_loved_on ON nodes(loved_on);
-- Words shown at least once, kept in id order.
CREATE INDEX nodes_viewed ON nodes(id) WHERE view > 0;
-- New words in lesson order: the words neither learned nor loved, by ord (ties by id),
-- read from the front for a day's list. The two leading columns hold only NULL: they
-- match the query's two conditions, so that the engine (which keeps no statistics) takes
-- this index over nodes_learned_on and nodes_loved_on and needs no sort. Queries that do
-- not ask for loved_on IS NULL themselves never use it, so their order stays the table's.
CREATE INDEX nodes_new_words ON nodes(learned_on, loved_on, ord)
  WHERE learned_on IS NULL AND loved_on IS NULL;
-- The lesson's point total without reading whole rows.
CREATE INDEX nodes_points ON nodes(learned_point, tested_point, practised_point, heard_point,
                                   saw_point);

-- One row per word per day on which it is in the day's list. The day's words
-- come in the order they were added, so the date index holds no other column.
CREATE TABLE wods (
  wid     INTEGER,                      -- nodes.id
  date    TEXT,                         -- "yyyy-mm-dd"
  learned TEXT,                         -- "yyyy-mm-dd hh:nn:ss" or NULL
  EV      INTEGER,                      -- 1 once shown that day in this display mode
  VE      INTEGER,
  E       INTEGER,
  V       INTEGER,
  S       INTEGER
);
CREATE INDEX wods_date ON wods(date);
CREATE INDEX wods_wid ON wods(wid);

-- Change journal: appended, never read back; removed with its word.
CREATE TABLE sync (
  field TEXT,                           -- a nodes column name
  value TEXT,
  nid   INTEGER                         -- nodes.id
);
CREATE INDEX sync_nid ON sync(nid);
