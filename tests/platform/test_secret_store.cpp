/*
 * Checks how SecretStore seals text under a key file and opens it again, using real files in a
 * temporary folder. The fixture points XDG_CONFIG_HOME into that folder, resets the key path and
 * sends LogSink lines into a list, so a test can judge the key file, the stored text and the log
 * together. These settings outlive a single test, which is why TearDown puts them back. The
 * refusals tested here show as an empty string plus log lines, not as an exception.
 */
#include "platform/log_sink.h"
#include "platform/secret_store.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives the permission bits without the file type. A failed stat gives 0, so a missing file cannot
// pass the 0600 and 0700 comparisons.
mode_t ModeOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

// Each test gets its own configuration folder (so its own key) and sees the store's log lines.
struct SecretStoreTest : ::testing::Test {
  QTemporaryDir root;
  // Read while the fixture is constructed, before SetUp overwrites the variable. A null array
  // means it was unset, and TearDown then unsets it again instead of leaving an empty value.
  QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
  QStringList log;

  QString ConfigDir() const { return root.path() + "/config"; }
  QString KeyFile() const { return ConfigDir() + "/meridane/secret.key"; }

  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    qputenv("XDG_CONFIG_HOME", ConfigDir().toUtf8());
    // An empty path selects the default location below XDG_CONFIG_HOME, the one KeyFile() spells
    // out.
    SecretStore::SetKeyFilePath({});
    LogSink::SetSink([this](const QString& line) { log << line; });
  }
  void TearDown() override {
    // The sink's lambda holds this fixture's address, so it has to go before the fixture is
    // destroyed.
    LogSink::SetSink({});
    SecretStore::SetKeyFilePath({});
    if (oldXdg.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldXdg);
  }
};

TEST_F(SecretStoreTest, RoundTripsUnderAPrivateKeyMadeOnFirstUse) {
  EXPECT_FALSE(QFile::exists(KeyFile()));
  for (const QString& clear : {QString("hunter2"), QString::fromUtf8("Ā Č Ē Ģ šūž parole"),
                               QString("ENC1:looks marked"), QString(600, 'x')}) {
    const QString stored = SecretStore::Protect(clear);
    EXPECT_TRUE(SecretStore::IsProtected(stored)) << stored.toStdString();
    // mid(5) drops the five characters of the "ENC1:" mark and leaves the sealed part.
    EXPECT_FALSE(stored.mid(5).contains(clear));
    EXPECT_NE(stored, SecretStore::Protect(clear)) << "each sealing takes a fresh nonce";
    EXPECT_EQ(SecretStore::Unprotect(stored), clear);
  }
  EXPECT_EQ(SecretStore::KeyFilePath(), KeyFile());
  EXPECT_EQ(ModeOf(KeyFile()), 0600u);
  EXPECT_EQ(ModeOf(ConfigDir() + "/meridane"), 0700u);
  // Empty text stays empty instead of becoming a marked value.
  EXPECT_EQ(SecretStore::Protect(""), "");
  EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

TEST_F(SecretStoreTest, ClearSecretNeverReachesAFile) {
  const QString secret = QString::fromUtf8("NickServ-Pāss-7731");
  const QString stored = SecretStore::Protect(secret);
  // A caller saves the stored form, as the settings file does.
  QFile settings(root.path() + "/Options.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(stored.toUtf8() + "\n");
  settings.close();

  QStringList files;
  QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files << path;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains(secret.toUtf8())) << path.toStdString();
    // The second search looks for the UTF-16 form that QString holds in memory, two bytes for each
    // code unit, which a raw dump would leave behind.
    EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(secret.utf16()),
                                           secret.size() * 2)))
        << path.toStdString();
  }
  // Nothing but the key and the caller's file: no temporary copy was left behind.
  files.sort();
  EXPECT_EQ(files, (QStringList{root.path() + "/Options.ini", KeyFile()}));
}

TEST_F(SecretStoreTest, ValueSealedUnderAnotherKeyReadsEmptyAndTheLogNamesNoSecret) {
  const QString secret = "another-users-password";
  SecretStore::SetKeyFilePath(root.path() + "/other-user/secret.key");
  const QString stored = SecretStore::Protect(secret);
  // Proves the value opens under its own key, so the empty result further down can only come from
  // the change of key.
  ASSERT_EQ(SecretStore::Unprotect(stored), secret);

  SecretStore::SetKeyFilePath({});
  SecretStore::Protect("own key");  // this user's key exists and differs
  // Drops earlier lines, so the checks below concern the failed Unprotect alone.
  log.clear();
  EXPECT_EQ(SecretStore::Unprotect(stored), "");
  ASSERT_FALSE(log.isEmpty());
  for (const QString& line : log) {
    EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    // The twelve characters after the mark are sealed text; the log must not repeat even that much
    // of it.
    EXPECT_FALSE(line.contains(stored.mid(5, 12))) << line.toStdString();
  }
}

TEST_F(SecretStoreTest, DamagedOrShortValuesReadEmpty) {
  const QString good = SecretStore::Protect("secret value");
  QString flipped = good;
  // Index 20 lies beyond the mark, in the base64 part. Swapping one base64 letter for another
  // keeps the text decodable, so the damage has to be noticed after decoding.
  flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
  const struct {
    const char* name;
    QString stored;
  } cases[] = {
      {"mark only", "ENC1:"},
      {"not base64", "ENC1:***not-base64***"},
      {"shorter than nonce and tag", "ENC1:" + QString::fromLatin1(QByteArray(20, 'k').toBase64())},
      {"one character changed", flipped},
      {"cut short", good.left(good.size() - 4)},
      {"letters outside base64", good + QString::fromUtf8("Ā")},
  };
  for (const auto& c : cases) {
    log.clear();
    EXPECT_EQ(SecretStore::Unprotect(c.stored), "") << c.name;
    // One damaged value gives exactly one log line, neither silence nor a series.
    EXPECT_EQ(log.size(), 1) << c.name;
  }
}

TEST_F(SecretStoreTest, UnmarkedTextPassesThroughAsClear) {
  for (const QString& clear : {QString(""), QString("plain password"), QString("enc1:lower case mark")}) {
    EXPECT_FALSE(SecretStore::IsProtected(clear));
    EXPECT_EQ(SecretStore::Unprotect(clear), clear);
  }
  EXPECT_TRUE(log.isEmpty());
  EXPECT_FALSE(QFile::exists(KeyFile())) << "reading clear text needs no key";
}

TEST_F(SecretStoreTest, DamagedKeyFileIsKeptAndNothingIsStored) {
  QDir().mkpath(ConfigDir() + "/meridane");
  QFile key(KeyFile());
  ASSERT_TRUE(key.open(QIODevice::WriteOnly));
  key.write("short");
  key.close();

  // With an unusable key Protect returns an empty string, not the clear text, so a caller cannot
  // save the secret unsealed by mistake.
  EXPECT_EQ(SecretStore::Protect("would be lost"), "");
  EXPECT_FALSE(log.isEmpty());
  // A fresh key written over the damaged one would end any hope of repairing it and of reading
  // values sealed under it, so the five bytes must still be there.
  ASSERT_TRUE(key.open(QIODevice::ReadOnly));
  EXPECT_EQ(key.readAll(), "short");
}

}  // namespace
