#pragma once
// `words_context`: the taught context keywords, padded, with their teacher and the date and time
// they were learned. Values travel bound.

class MySQL;
struct CleanupCriteria;

// The owner's cleanup: the keywords learned at the date and time or taught by the teacher, or every
// keyword. Returns how many rows went.
int ClearContextKeywords(MySQL& db, const CleanupCriteria& criteria);
