// Nicks become user keys and back.

#include "core/user_key.h"

#include <QList>

#include <gtest/gtest.h>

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

TEST(UserKey, ANickHoldingATokensTextSharesTheKeyOfTheCharacter) {
  // Both nicks map to one key, which decodes to the nick with the character.
  EXPECT_EQ(EncodeUserKey("aSPCMNUSYMBLb"), EncodeUserKey("a-b"));
  EXPECT_EQ(DecodeUserKey(EncodeUserKey("aSPCMNUSYMBLb")), "a-b");
  // A token in lower case is no token.
  EXPECT_EQ(DecodeUserKey("aspcmnusymblb"), "aspcmnusymblb");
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
