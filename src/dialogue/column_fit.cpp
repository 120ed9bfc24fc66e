#include "dialogue/column_fit.h"

#include "brain/column_sizes.h"
#include "brain/stored_text.h"
#include "core/core.h"
#include "core/user_key.h"

namespace {

// The input is stored as the user's last phrase, in the history and as unsolved data: all of
// them phrase columns of one size.
const QString kPhraseTable = QStringLiteral("lastphrase_user");
const QString kPhraseColumn = QStringLiteral("phrase");
const QString kKeyColumn = QStringLiteral("user");

}  // namespace

QString FitToColumn(Core& core, const QString& table, const QString& column, const QString& value) {
  // What must fit is the form the row keeps, in which a context marker takes a word.
  if (FitsColumn(table, column, StoredText(value))) return value;
  QString cut = CutToColumn(table, column, value);
  const int chars = ColumnChars(table, column);
  while (!cut.isEmpty() && !FitsColumn(table, column, StoredText(cut))) {
    // Every character cut takes at least one stored one with it; a column measured in bytes
    // loses a character at a time.
    const qsizetype over = chars > 0 ? StoredLength(cut) - chars : 1;
    cut.chop(qMax<qsizetype>(1, over));
    if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
  }
  core.log.Add(QStringLiteral("A.I. > Text too long for %1.%2: cut to %3 characters.")
                   .arg(table, column)
                   .arg(cut.size()));
  return cut;
}

void FitInputToBrain(Core& core) {
  EngineState& s = core.state;
  if (!FitsColumn(kPhraseTable, kPhraseColumn, s.InputPhrase) ||
      !FitsColumn(kPhraseTable, kPhraseColumn, s.OriginalTextWide)) {
    s.InputPhrase = CutToColumn(kPhraseTable, kPhraseColumn, s.InputPhrase);
    s.OriginalText = CutToColumn(kPhraseTable, kPhraseColumn, s.OriginalText);
    s.OriginalTextWide = CutToColumn(kPhraseTable, kPhraseColumn, s.OriginalTextWide);
    core.log.Add(QStringLiteral("A.I. > Input longer than %1 characters: cut to fit the brain.")
                     .arg(ColumnChars(kPhraseTable, kPhraseColumn)));
  }
  s.CurrentUserKey = FitToColumn(core, kPhraseTable, kKeyColumn, s.CurrentUserKey);
  // A key too long for its column was cut when it was made, and stays the nick's own.
  if (IsCutUserKey(s.CurrentUserKey))
    core.log.Add(QStringLiteral("A.I. > Text too long for %1.%2: cut to %3 characters.")
                     .arg(kPhraseTable, kKeyColumn)
                     .arg(kUserKeyChars));
}
