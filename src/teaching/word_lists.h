#pragma once
// The word lists taught by chat (the steps are declared in teaching_stages.h): case-sensitive words
// ("[CSWORD]", "[NOCSWORD]"), positive and negative words ("[POSITIVE]", "[NEGATIVE]",
// "[NOPOSITIVE]", "[NONEGATIVE]") and context keywords (">>", "<<").

#include <QString>

#include <optional>

class MySQL;

// The keyword is changed in place to the form context keywords are kept in (upper case, brackets
// spelt "XX" and "YY"); true when that form is empty, a single blank, or a system command or
// parameter.
bool IsSystemKeyword(MySQL& db, QString& keyword);

// The words the operand names, cut from the message as the user typed it so that they keep their
// letter case: none when the message does not hold them.
std::optional<QString> CaseSensitiveOperand(const QString& operand, const QString& originalText);
