#pragma once
// The brain tables a dialogue pass keeps in memory, read all at once: the questions of both
// interface tables, the system command and parameter patterns, the three synonym and correction
// tables, and the verdicts on the mood words' patterns. Read when the link is ready at start-up,
// they make the first pass cost what any other does; each copy still follows its table afterwards.

class MySQL;

void ReadBrainCopies(MySQL& db);
