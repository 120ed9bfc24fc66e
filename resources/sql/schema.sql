-- The brain database: 27 tables, loaded into database `telv`.
--
-- Every table starts with `index`, assigned by the server; statements never
-- insert it and rewrite a found row by REPLACE with that value. Text columns
-- are utf8mb3 with the default case-insensitive collation, so "=" and LIKE
-- ignore letter case and "COLLATE utf8_bin" works where case matters.
-- VARCHAR, never CHAR: padded values (" word ") keep their blanks.
-- User keys can grow to eleven times the nick (tokens), hence 512.
-- Dates are "yyyy.mm.dd" and times "hh:mm:ss" (or "hh:mm"), kept as text.
-- Every column has a default, so an INSERT may leave any of them out.
-- Indexes serve the equality lookups; long columns are indexed by prefix.
-- The interface tables, words_bc, the synonym tables, the system patterns and the positive and
-- negative words keep a live checksum (CHECKSUM=1): the answer search, the channel guard,
-- dictionary substitution and the mood rating hold their rows in memory and read them again
-- whenever the checksum moves. The other tables whose rows a pass counts keep one too, so that a
-- pass counts again only the tables that changed.
-- Loading the file again is harmless.

SET NAMES utf8mb3;

-- Taught responses to questions.
CREATE TABLE IF NOT EXISTS `interface_q` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `personality` VARCHAR(32) NOT NULL DEFAULT '',
  `daylight_time` VARCHAR(32) NOT NULL DEFAULT '',
  `category` VARCHAR(64) NOT NULL DEFAULT 'DEFAULT',
  `question` VARCHAR(2048) NOT NULL DEFAULT '',
  `answer` TEXT NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  KEY `question` (`question`(255)),
  KEY `answer` (`answer`(255)),
  KEY `category` (`category`),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Taught responses to standard phrases (not questions).
CREATE TABLE IF NOT EXISTS `interface_s` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `personality` VARCHAR(32) NOT NULL DEFAULT '',
  `daylight_time` VARCHAR(32) NOT NULL DEFAULT '',
  `category` VARCHAR(64) NOT NULL DEFAULT 'DEFAULT',
  `question` VARCHAR(2048) NOT NULL DEFAULT '',
  `answer` TEXT NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  KEY `question` (`question`(255)),
  KEY `answer` (`answer`(255)),
  KEY `category` (`category`),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Per user: the bot's last phrase (a whole answer) and the dialogue counters.
CREATE TABLE IF NOT EXISTS `lastphrase_ai` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(512) NOT NULL DEFAULT '',
  `phrase` TEXT NOT NULL DEFAULT '',
  `unanswered` INT NOT NULL DEFAULT 0,
  `answered` INT NOT NULL DEFAULT 0,
  `dialogcount` INT NOT NULL DEFAULT 0,
  `unknowns` INT NOT NULL DEFAULT 0,
  KEY `user` (`user`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;

-- Per user: the last input and what the last answer came from.
CREATE TABLE IF NOT EXISTS `lastphrase_user` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(512) NOT NULL DEFAULT '',
  `phrase` VARCHAR(2048) NOT NULL DEFAULT '',
  `teacher` VARCHAR(8) NOT NULL DEFAULT 'NO',
  `contextual` VARCHAR(8) NOT NULL DEFAULT 'NO',
  `mmas_question` VARCHAR(2048) NOT NULL DEFAULT '',
  `mmas_answer` TEXT NOT NULL DEFAULT '',
  `original_question` VARCHAR(2048) NOT NULL DEFAULT '',
  `interface_type` VARCHAR(16) NOT NULL DEFAULT '',
  KEY `user` (`user`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Per user: the multi-line answer being sent.
CREATE TABLE IF NOT EXISTS `mmas` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(512) NOT NULL DEFAULT '',
  `phrase` TEXT NOT NULL DEFAULT '',
  `finished` VARCHAR(8) NOT NULL DEFAULT 'YES',
  `original` TEXT NOT NULL DEFAULT '',
  `channel` VARCHAR(512) NOT NULL DEFAULT '',
  `total` INT NOT NULL DEFAULT 0,
  `type` INT NOT NULL DEFAULT 0,
  KEY `user` (`user`(255)),
  KEY `finished` (`finished`)
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;

-- The event system's canned replies ("_en" ends the English names).
CREATE TABLE IF NOT EXISTS `system_messages` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `event_name` VARCHAR(128) NOT NULL DEFAULT '',
  `event_description` VARCHAR(255) NOT NULL DEFAULT '',
  `event_message` TEXT NOT NULL DEFAULT '',
  KEY `event_name` (`event_name`, `event_message`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Per user: responses taught and erased.
CREATE TABLE IF NOT EXISTS `users_stats` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(512) NOT NULL DEFAULT '',
  `teached_count` INT NOT NULL DEFAULT 0,
  `erased_count` INT NOT NULL DEFAULT 0,
  KEY `user` (`user`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;

-- One row per user key and host; host "127.0.0.1" is the local console.
CREATE TABLE IF NOT EXISTS `users_privileges` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(512) NOT NULL DEFAULT '',
  `host` VARCHAR(512) NOT NULL DEFAULT '',
  `type` VARCHAR(32) NOT NULL DEFAULT 'BASIC USER',
  `incognito` VARCHAR(8) NOT NULL DEFAULT 'NO',
  KEY `user_host` (`user`(255), `host`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;

-- One row per phrase and type ("Standard" or "Question").
CREATE TABLE IF NOT EXISTS `users_history` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(512) NOT NULL DEFAULT '',
  `phrase` VARCHAR(2048) NOT NULL DEFAULT '',
  `type` VARCHAR(16) NOT NULL DEFAULT '',
  `date_said` VARCHAR(20) NOT NULL DEFAULT '',
  `time_said` VARCHAR(20) NOT NULL DEFAULT '',
  `times_said` INT NOT NULL DEFAULT 0,
  KEY `phrase_type` (`phrase`(255), `type`),
  KEY `user` (`user`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;

-- Per user: the mood score, -15 to 15.
CREATE TABLE IF NOT EXISTS `users_personality` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(512) NOT NULL DEFAULT '',
  `injan` INT NOT NULL DEFAULT 0,
  KEY `user` (`user`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;

-- Phrases the bot had no answer for, upper case.
CREATE TABLE IF NOT EXISTS `unsolved_data` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(512) NOT NULL DEFAULT '',
  `phrase` VARCHAR(2048) NOT NULL DEFAULT '',
  `date_said` VARCHAR(20) NOT NULL DEFAULT '',
  `time_said` VARCHAR(20) NOT NULL DEFAULT '',
  KEY `phrase` (`phrase`(255)),
  KEY `user` (`user`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- One row per user present in a channel (channel name with its "#").
CREATE TABLE IF NOT EXISTS `users_online` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(512) NOT NULL DEFAULT '',
  `channel` VARCHAR(255) NOT NULL DEFAULT '',
  KEY `user` (`user`(255)),
  KEY `channel` (`channel`)
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;

-- Per user: whether training hints are sent.
CREATE TABLE IF NOT EXISTS `users_options` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(512) NOT NULL DEFAULT '',
  `ease_teaching` VARCHAR(8) NOT NULL DEFAULT 'NO',
  KEY `user` (`user`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;

-- Bans of the channel guard; `user` is the nick as received, `host` the mask.
CREATE TABLE IF NOT EXISTS `users_banned` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `user` VARCHAR(255) NOT NULL DEFAULT '',
  `host` VARCHAR(512) NOT NULL DEFAULT '',
  `ban_type` VARCHAR(32) NOT NULL DEFAULT '',
  `ban_date` VARCHAR(20) NOT NULL DEFAULT '',
  `ban_time` VARCHAR(20) NOT NULL DEFAULT '',
  KEY `host` (`host`(255)),
  KEY `user` (`user`)
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;

-- Command synonyms: a pattern and the command that replaces its match.
CREATE TABLE IF NOT EXISTS `words_cmd_syn` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `indefinite` VARCHAR(1024) NOT NULL DEFAULT '',
  `definite` VARCHAR(1024) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  KEY `indefinite` (`indefinite`(255)),
  KEY `definite` (`definite`(255)),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Word and phrase synonyms.
CREATE TABLE IF NOT EXISTS `words_relationship` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `indefinite` VARCHAR(1024) NOT NULL DEFAULT '',
  `definite` VARCHAR(1024) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  KEY `indefinite` (`indefinite`(255)),
  KEY `definite` (`definite`(255)),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Word corrections.
CREATE TABLE IF NOT EXISTS `words_correction` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `indefinite` VARCHAR(1024) NOT NULL DEFAULT '',
  `definite` VARCHAR(1024) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  KEY `indefinite` (`indefinite`(255)),
  KEY `definite` (`definite`(255)),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Context keywords, padded.
CREATE TABLE IF NOT EXISTS `words_context` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `context_words` VARCHAR(1024) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  KEY `context_words` (`context_words`(255)),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Case-sensitive single words, padded, in the letter case to restore.
CREATE TABLE IF NOT EXISTS `words_cs` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `word` VARCHAR(255) NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  KEY `word` (`word`),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Case-sensitive groups of words, padded.
CREATE TABLE IF NOT EXISTS `words_css` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `words` VARCHAR(1024) NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  KEY `words` (`words`(255)),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Positive words as regular-expression patterns.
CREATE TABLE IF NOT EXISTS `words_positive` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `positive` VARCHAR(255) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  KEY `positive` (`positive`),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Negative words as regular-expression patterns.
CREATE TABLE IF NOT EXISTS `words_negative` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `negative` VARCHAR(255) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  KEY `negative` (`negative`),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Bad-content words, compared in upper case.
CREATE TABLE IF NOT EXISTS `words_bc` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `bc` VARCHAR(255) NOT NULL DEFAULT '',
  `date_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `time_learned` VARCHAR(20) NOT NULL DEFAULT '',
  `owner` VARCHAR(512) NOT NULL DEFAULT '',
  KEY `bc` (`bc`),
  KEY `owner` (`owner`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Candidate nicks of the bot, as user keys.
CREATE TABLE IF NOT EXISTS `words_ainicknames` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(512) NOT NULL DEFAULT '',
  KEY `name` (`name`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;

-- Command patterns (regular expressions, compared in upper case).
CREATE TABLE IF NOT EXISTS `system_commands` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `command` VARCHAR(512) NOT NULL DEFAULT '',
  KEY `command` (`command`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Parameter patterns (regular expressions, compared in upper case).
CREATE TABLE IF NOT EXISTS `system_parameters` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `parameter` VARCHAR(512) NOT NULL DEFAULT '',
  KEY `parameter` (`parameter`(255))
) ENGINE=Aria DEFAULT CHARSET=utf8mb3 CHECKSUM=1;

-- Channels the bot joins after connecting.
CREATE TABLE IF NOT EXISTS `system_channels` (
  `index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `channel` VARCHAR(255) NOT NULL DEFAULT '',
  KEY `channel` (`channel`)
) ENGINE=Aria DEFAULT CHARSET=utf8mb3;
