// Nicks become user keys and back.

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

}  // namespace
