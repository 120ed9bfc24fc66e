#pragma once
// The statements of output preparation: the brain's row counts, the words that output synonyms
// must leave alone, the synonyms of a word, the case-sensitive spellings (the other online users
// are the online-users store's). Every value from the text reaches the server bound.

#include <QString>
#include <QVector>

#include <array>
#include <optional>

class MySQL;

// The row counts of interface_s, interface_q, words_cmd_syn, words_relationship, words_correction,
// words_context, words_positive, words_negative, words_css plus words_cs, system_messages,
// lastphrase_user and unsolved_data, in this order.
std::array<int, 12> CountBrainRows(MySQL& db);

// True when a system command or a system parameter is spelt exactly as the word.
bool IsSystemCommandOrParameter(MySQL& db, const QString& word);

// The words_relationship rows whose `definite` is the word, in random order.
struct OutputSynonym {
  QString indefinite;
  QString definite;
};
QVector<OutputSynonym> FindOutputSynonyms(MySQL& db, const QString& word);

// One stored spelling whose upper-case form stands in the probe, compared as plain text: a stored
// spelling is a word, never a pattern.
std::optional<QString> FindCaseSensitiveGroup(MySQL& db, const QString& probe);
std::optional<QString> FindCaseSensitiveWord(MySQL& db, const QString& probe);
