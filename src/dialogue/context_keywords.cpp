// Context keywords: an input that is nothing but a taught keyword ("why", "and you") refers to the
// last exchange, so the phrase becomes the contextual question that joins the keyword, the bot's
// last phrase to the user and the question the user asked before it. Brackets that came along
// from those phrases are defused, so that no command said earlier acts again.

#include "brain/column_sizes.h"
#include "brain/context_word_store.h"
#include "brain/last_phrase_store.h"
#include "brain/stored_text.h"
#include "brain/system_pattern_store.h"
#include "core/core.h"
#include "core/phrase_tokens.h"
#include "dialogue/dictionary_substitution.h"
#include "dialogue/stages.h"
#include "platform/shared_helpers.h"
#include "platform/text_rewrite.h"

#include <QSet>

#include <optional>
#include <vector>

namespace {

// A contextual phrase is stored as the user's last phrase, as his original question and, taught,
// as a question in pattern form (two "%" longer); the limit is of the stored form, in which each
// marker is a word of eight.
int LongestContextualPhrase() { return ColumnChars("lastphrase_user", "phrase") - 2; }

const QString kSkipContext = QStringLiteral("[SKIPCONTEXT]");
const QString kSystemMark = QStringLiteral(" [SYSMSG]");
const QString kDefusedSystemMark = QStringLiteral(" [XYSYSMSG]");

// Between the levels of a nested context.
QString LevelMarker() { return ' ' + PhraseToken::ContextBack + ' '; }

// Every stretch of the phrase that a system command matches has its "[" written "[XY". The
// commands are matched as they spell brackets, on a spelled copy whose positions lead back to the
// phrase; each command at most once, and a command that defuses nothing ends the search.
QString DefuseCommands(Core& core, QString phrase) {
  const PatternIndex& commands = SystemPatterns(core.db, SystemPatternTable::Commands);
  NameUnusablePatterns(core, SystemPatternTableName(SystemPatternTable::Commands), commands, "system command");
  QSet<int> applied;
  for (;;) {
    QString spelled;
    std::vector<qsizetype> origin;  // per character of the spelled copy, its place in the phrase
    for (qsizetype i = 0; i < phrase.size(); ++i) {
      const QString part = phrase[i] == '[' ? QStringLiteral("XX") : phrase[i] == ']' ? QStringLiteral("YY") : QString(phrase[i]);
      spelled += part;
      origin.insert(origin.end(), size_t(part.size()), i);
    }
    const std::optional<int> position = commands.FirstMatch(spelled, applied);
    if (!position) break;
    applied.insert(*position);
    QString defused = phrase;
    // From the right, so that the places still ahead stay where they are.
    const auto stretches = commands.Matches(*position, spelled);
    for (auto it = stretches.crbegin(); it != stretches.crend(); ++it) {
      const qsizetype from = origin[size_t(it->first)];
      const qsizetype to = origin[size_t(it->second - 1)] + 1;
      for (qsizetype at = to - 1; at >= from; --at)
        if (defused[at] == '[') defused.insert(at + 1, QStringLiteral("XY"));
    }
    if (defused == phrase) break;
    phrase = defused;
  }
  return phrase;
}

// The phrase as long as the columns that keep it hold: the deepest levels go first, and a single
// level that is still too long loses its end. Every character cut takes at least one stored one.
QString FitToColumns(Core& core, QString phrase) {
  const int longest = LongestContextualPhrase();
  if (StoredLength(phrase) <= longest) return phrase;
  for (qsizetype level = phrase.lastIndexOf(LevelMarker());
       StoredLength(phrase) > longest && level >= 0; level = phrase.lastIndexOf(LevelMarker()))
    phrase.truncate(level);
  if (const qsizetype over = StoredLength(phrase) - longest; over > 0) phrase.chop(over);
  core.log.Add(QStringLiteral("A.I. > Context kept at %1 phrases: a stored question holds %2 symbols.")
                   .arg(phrase.count(LevelMarker()) + 1)
                   .arg(longest));
  return phrase;
}

void SendHint(Core& core, const QString& hint) {
  core.state.TrainingHint = hint;
  SendTrainingHint(core);
}

// Steps after the start line; the caller writes the closing "not found" line.
void BuildContextualPhrase(Core& core) {
  EngineState& s = core.state;
  QString& phrase = s.InputPhrase;
  if (FindText(kSkipContext, phrase) > 0) {
    phrase = ReplaceAll(phrase, kSkipContext, QString(), Qt::CaseInsensitive);
    phrase = ReplaceAll(phrase, " ?", "?");
    SendHint(core, "skipped context processing.");
    return;
  }
  // An input that carries a bracketed command is never a context keyword.
  if (phrase.contains('[') && phrase.contains(']')) return;

  QString bare = phrase;
  bare.remove('?');
  const QString padded = ' ' + bare.toUpper() + ' ';
  const QStringList words = core.settings.Box(Option::MixedWordRecognition) ? bare.split(' ', Qt::SkipEmptyParts) : QStringList();
  const std::optional<QString> stored = FindContextKeyword(core.db, padded, words);
  if (!stored) return;
  const QString keyword = stored->toUpper();
  s.ContextKeywordFound = 1;
  // Only a phrase of three or more "?" can be longer than its keyword: it stays as it is.
  if (phrase.size() > keyword.size()) return;

  const std::optional<AiLastPhrase> botSaid = FindAiLastPhrase(core.db, s.CurrentUserKey);
  if (!botSaid) {
    s.ContextKeywordFound = 0;
    return;
  }
  QString botPhrase = botSaid->phrase.toUpper();
  if (const qsizetype line = botPhrase.indexOf(" # "); line >= 0) botPhrase.truncate(line);
  phrase = (keyword + PhraseToken::ContextLink + ' ' + botPhrase).toUpper().mid(1);
  const QString named = keyword.trimmed().toLower();
  core.log.Add("A.I. > Context keyword(s) found: \"" + named + "\".");

  const std::optional<UserLastPhrase> userSaid = FindUserLastPhrase(core.db, s.CurrentUserKey);
  if (!userSaid) {
    phrase = FitToColumns(core, phrase);
    return;
  }
  phrase += LevelMarker() + userSaid->originalQuestion.toUpper();
  phrase = ReplaceAll(ReplaceAll(phrase, "   ", " "), "  ", " ");
  phrase = DefuseCommands(core, phrase);
  const int depth = int(phrase.count(LevelMarker())) + 1;
  // Behind an event system message there is no question worth keeping.
  for (const QString& mark : {kSystemMark, kDefusedSystemMark})
    if (const qsizetype at = phrase.indexOf(mark); at >= 0) phrase.truncate(at + mark.size());
  const QString kept = FitToColumns(core, phrase);
  const int shown = kept == phrase ? depth : int(kept.count(LevelMarker())) + 1;
  phrase = kept;
  // The symbols are counted as the phrase is stored, each marker a word of its own.
  const QString deepth =
      QStringLiteral("Context deepth is %1 phrases (%2 symbols).").arg(shown).arg(StoredLength(phrase));
  core.log.Add("A.I. > " + deepth);
  SendHint(core, "context keyword(s) found: \"" + named + "\". " + deepth);
}

}  // namespace

void ApplyContextKeywords(Core& core) {
  EngineState& s = core.state;
  s.ContextKeywordFound = 0;
  if (s.HasLink) return;
  core.log.Add("A.I. > Searching for context keyword(s)..");
  BuildContextualPhrase(core);
  if (s.ContextKeywordFound == 0) core.log.Add("A.I. > Context keyword(s) not found.");
}
