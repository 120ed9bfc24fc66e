// Nicks become user keys and back.

#include "brain/column_sizes.h"
#include "core/user_key.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

namespace {

struct KeyCase {
  const char* name;
  QString nick;
  QString key;
};

TEST(UserKey, EncodesEachCharacterWhereItStands) {
  const QList<KeyCase> cases{
      {"plain", "Zodozade", "Zodozade"},
      {"left bracket", "a[b", "aSPCLFTBRCKTb"},
      {"right bracket", "a]b", "aSPCRGTBRCKTb"},
      {"minus", "a-b", "aSPCMNUSYMBLb"},
      {"underscore", "a_b", "aSPCUNDRSMBLb"},
      {"caret", "a^b", "aSPCUPERSMBLb"},
      {"grave accent", "a`b", "aSPCGRMRSMBLb"},
      {"bar", "a|b", "aSPCGLINSMBLb"},
      {"backslash", "a\\b", "aSPCBLINSMBLb"},
      {"all eight", "x[]-_^`|\\Y",
       "xSPCLFTBRCKTSPCRGTBRCKTSPCMNUSYMBLSPCUNDRSMBLSPCUPERSMBLSPCGRMRSMBLSPCGLINSMBLSPCBLINSMBLY"},
      {"repeated", "__a__", "SPCUNDRSMBLSPCUNDRSMBLaSPCUNDRSMBLSPCUNDRSMBL"},
      {"braces untouched", "{nick}", "{nick}"},
      {"letter case kept", "MiXeD[x]", "MiXeDSPCLFTBRCKTxSPCRGTBRCKT"},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(EncodeUserKey(c.nick), c.key) << c.name;
    EXPECT_EQ(DecodeUserKey(c.key), c.nick) << c.name;
  }
}

// A nick that spells a token, in any letter case, is another user than the nick with the
// character: its key is its own and reads back as the nick.
TEST(UserKey, ANickSpellingATokenHasAKeyOfItsOwn) {
  const QList<KeyCase> cases{
      {"spelled underscore", "abSPCUNDRSMBLcd", "abS-PCUNDRSMBLcd"},
      {"spelled in lower case", "abspcundrsmblcd", "abs-pcundrsmblcd"},
      {"spelled and real", "a_SPCUNDRSMBL", "aSPCUNDRSMBLS-PCUNDRSMBL"},
      {"spelled after a false start", "SPCSPCMNUSYMBL", "SPCS-PCMNUSYMBL"},
      {"spelled twice", "SPCLFTBRCKTSPCBLINSMBL", "S-PCLFTBRCKTS-PCBLINSMBL"},
      {"beside a minus", "S-SPCGLINSMBL-", "SSPCMNUSYMBLS-PCGLINSMBLSPCMNUSYMBL"},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(EncodeUserKey(c.nick), c.key) << c.name;
    EXPECT_EQ(DecodeUserKey(c.key), c.nick) << c.name;
  }
  // The brain compares keys without regard to letter case: the pairs that shared one before.
  const QList<std::pair<QString, QString>> pairs{
      {"ab_cd", "abSPCUNDRSMBLcd"}, {"ab_cd", "abspcundrsmblcd"}, {"a-b", "aSPCMNUSYMBLb"},
      {"x|", "xSpcGlinSmbl"},       {"[]", "SPCLFTBRCKT]"},      {"S-PCUNDRSMBL", "SPCUNDRSMBL"},
  };
  for (const auto& [first, second] : pairs)
    EXPECT_NE(EncodeUserKey(first).toUpper(), EncodeUserKey(second).toUpper())
        << first.toStdString() << " " << second.toStdString();
}

// Short nicks over an alphabet that spells tokens with the eight characters beside them: every
// nick reads back from its key, and no two nicks that differ other than in letter case share a key.
TEST(UserKey, NoTwoNicksShareAKey) {
  const QStringList pieces{"SPCUNDRSMBL", "spcmnusymbl", "SPC", "S", "_", "-", "[", "a"};
  QStringList nicks{""};
  for (int length = 0; length < 4; ++length) {
    QStringList longer;
    for (const QString& nick : nicks)
      for (const QString& piece : pieces) longer << nick + piece;
    nicks += longer;
  }
  nicks.removeDuplicates();
  QHash<QString, QString> owners;  // upper-case key -> upper-case nick
  for (const QString& nick : nicks) {
    const QString key = EncodeUserKey(nick);
    ASSERT_EQ(DecodeUserKey(key), nick) << nick.toStdString();
    const auto found = owners.constFind(key.toUpper());
    if (found != owners.constEnd())
      EXPECT_EQ(*found, nick.toUpper()) << nick.toStdString();
    owners.insert(key.toUpper(), nick.toUpper());
  }
}

TEST(UserKey, RoundTripsEveryNickWithoutTokenText) {
  const QString alphabet = "abcXYZ019[]-_^`|\\{}";
  for (int i = 0; i < alphabet.size(); ++i) {
    for (int j = 0; j < alphabet.size(); ++j) {
      const QString nick = QString(alphabet[i]) + alphabet[j] + "Nick" + alphabet[j];
      EXPECT_EQ(DecodeUserKey(EncodeUserKey(nick)), nick) << nick.toStdString();
    }
  }
}

// A nick whose key does not fit its column keeps a key of its own: cut, with a digest of the whole
// key, never longer than the column, and never read back as the cut text.
TEST(UserKey, AKeyTooLongForItsColumnStaysTheNicksOwn) {
  const QString underscores(49, u'_');  // 539 characters of key
  struct Case {
    const char* name;
    QString first, second;
    bool shared;  // the brain takes the two nicks for one user
  };
  const QList<Case> cases{
      {"last letter differs", underscores + "a", underscores + "b", false},
      {"last special differs", underscores + "-", underscores + "^", false},
      {"first letter differs", "a" + underscores, "b" + underscores, false},
      {"letter case of the last letter", underscores + "a", underscores + "A", true},
  };
  for (const Case& c : cases) {
    const QString first = EncodeUserKey(c.first);
    const QString second = EncodeUserKey(c.second);
    for (const QString& key : {first, second}) {
      EXPECT_EQ(key.size(), kUserKeyChars) << c.name;
      EXPECT_TRUE(IsCutUserKey(key)) << c.name;
    }
    EXPECT_EQ(first.toUpper() == second.toUpper(), c.shared) << c.name;
    EXPECT_EQ(DecodeUserKey(first), c.shared ? c.second : c.first) << c.name;
    EXPECT_EQ(DecodeUserKey(second), c.second) << c.name;
  }
  // The cut keeps the start of the key as it always was.
  EXPECT_TRUE(EncodeUserKey(underscores + "a").startsWith(EncodeUserKey(underscores.left(44))));
}

TEST(UserKey, AKeyThatFitsIsNotCut) {
  const QString fits = QString(46, u'_') + QString(6, u'x');       // 512 characters of key
  const QString over = QString(46, u'_') + QString(7, u'x');       // 513
  EXPECT_EQ(EncodeUserKey(fits).size(), kUserKeyChars);
  EXPECT_FALSE(IsCutUserKey(EncodeUserKey(fits)));
  EXPECT_EQ(DecodeUserKey(EncodeUserKey(fits)), fits);
  EXPECT_TRUE(IsCutUserKey(EncodeUserKey(over)));
  // Characters as the column counts them: a pair of UTF-16 units is one.
  const QString wide = QString(46, u'_') + QString::fromUcs4(U"\U0001F600").repeated(6);
  EXPECT_FALSE(IsCutUserKey(EncodeUserKey(wide)));
  EXPECT_EQ(DecodeUserKey(EncodeUserKey(wide)), wide);
}

// A cut key that this run did not make names nobody; names that only look like one are not cut.
TEST(UserKey, ACutKeyIsNeverTakenForANick) {
  const QString strange = QString(494, u'Q') + "[0123456789ABCDEF]";
  ASSERT_TRUE(IsCutUserKey(strange));
  EXPECT_EQ(DecodeUserKey(strange), "");
  for (const QString& name : {QString("#room[0123456789ABCDEF]"), QString(494, u'Q') + "[0123456789abcdef]",
                              QString(495, u'Q') + "[0123456789ABCDEF]"}) {
    EXPECT_FALSE(IsCutUserKey(name)) << name.left(30).toStdString();
    EXPECT_EQ(DecodeUserKey(name), name);
  }
}

// Every column that holds a user key holds as many characters as a key may have.
TEST(UserKey, EveryKeyColumnHoldsTheLongestKey) {
  int columns = 0;
  for (const ColumnSize& column : BrainTextColumns()) {
    const bool holdsKeys = (column.column == "user" && column.table != "users_banned") ||
                           column.column == "owner" || column.table == "words_ainicknames";
    if (!holdsKeys) continue;
    ++columns;
    EXPECT_EQ(column.chars, kUserKeyChars) << column.table.toStdString() << "." << column.column.toStdString();
  }
  EXPECT_GT(columns, 20);
}

}  // namespace
