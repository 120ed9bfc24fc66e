-- The shipped system commands: what a phrase may carry that the bot acts on. No taught
-- synonym or context keyword may stand for one, no taught question or answer may hold one, and a
-- command read back inside a contextual phrase is defused. Each row is a pattern (a regular
-- expression, matched upper-cased); these are plain texts, so each also stands for itself where a
-- command is compared or replaced as text. "[" and "]" are spelt "XX" and "YY".
-- The bracketed commands come first: a phrase is looked up in table order, and the bracketed ones
-- are those whose brackets must be defused.
-- Load once, into an empty table.

SET NAMES utf8mb3;

-- In-dialogue commands, the bracketed teaching and erasing operators and the event system mark.
INSERT INTO `system_commands` (`command`) VALUES
  ('XXSTOPMASYY'),
  ('XXSTOPLONELYYY'),
  ('XXDISABLECONVERTERYY'),
  ('XXENABLECONVERTERYY'),
  ('XXANSWEROWNERYY'),
  ('XXADMEXPANDYY'),
  ('XXSKIPCONTEXTYY'),
  ('XXERASEYY'),
  ('XXERASEALLYY'),
  ('XXCSWORDYY'),
  ('XXNOCSWORDYY'),
  ('XXPOSITIVEYY'),
  ('XXNEGATIVEYY'),
  ('XXNOPOSITIVEYY'),
  ('XXNONEGATIVEYY'),
  ('XXSYSMSGYY');

-- The teaching operators.
INSERT INTO `system_commands` (`command`) VALUES
  ('##'),
  ('#'),
  ('='),
  ('<>'),
  ('>>'),
  ('<<');

-- The chat commands.
INSERT INTO `system_commands` (`command`) VALUES
  ('!HELP'),
  ('!HELP 0'),
  ('!HELP 1'),
  ('!HELP 2'),
  ('!HELP 3'),
  ('!HELP 4'),
  ('!HELP 5'),
  ('!CONTACTS'),
  ('!TCOMMANDS'),
  ('!TRULES'),
  ('!CORE'),
  ('!DATABASE'),
  ('!MMAS'),
  ('!BRENHOLT'),
  ('!TM INFO'),
  ('!HELLO TELV'),
  ('!SET COWNER'),
  ('!SET SMODERATOR'),
  ('!SET BMODERATOR'),
  ('!SET BUSER'),
  ('!SET IGNORED'),
  ('!MY STATUS'),
  ('!STATUS OF'),
  ('!WHO IS OWNER'),
  ('!BRAIN INFO'),
  ('!PART ALL'),
  ('!BC REM'),
  ('!BC ADD'),
  ('!INCOGNITO ADD'),
  ('!INCOGNITO REM'),
  ('!PART'),
  ('!JOIN'),
  ('!QMATCHES'),
  ('!RMATCHES'),
  ('!TM ON'),
  ('!TM OFF'),
  ('!LAST PHRASE'),
  ('!TEACHED'),
  ('!ERASED'),
  ('!OVERLOAD INTERFACE'),
  ('!OVERLOAD SYNONYMS');
