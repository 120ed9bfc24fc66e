#include "core/reserved_words.h"

#include "core/core.h"
#include "core/phrase_tokens.h"

#include <vector>

namespace ReservedWords {

const QStringList& List() {
  static const QStringList words{PhraseToken::StoredContextLink, PhraseToken::StoredContextBack};
  return words;
}

QString Defuse(const QString& text, QStringList* found) {
  // A doubled second character cannot start a word of the list anew, so every occurrence in the
  // text as given, overlapping ones included, is broken in one pass.
  std::vector<bool> doubled(size_t(text.size()), false);
  bool any = false;
  for (const QString& word : List()) {
    bool met = false;
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
      doubled[size_t(at + 1)] = true;
      met = true;
    }
    if (met && found) *found << word;
    any = any || met;
  }
  if (!any) return text;
  QString defused;
  defused.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    defused += text[i];
    if (doubled[size_t(i)]) defused += text[i];
  }
  return defused;
}

}  // namespace ReservedWords

QString DefuseIncomingText(Core& core, const QString& text) {
  QStringList found;
  const QString defused = ReservedWords::Defuse(text, &found);
  if (!found.isEmpty())
    core.log.Add("A.I. > Reserved word(s) in the input taken as plain text: \"" + found.join("\", \"") + "\".");
  return defused;
}
