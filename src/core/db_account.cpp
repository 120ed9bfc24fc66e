/*
 * Makes, protects and stores the database account's password. EnsurePassword ties the steps
 * together: it returns what Password can read back, and otherwise generates a password and hands
 * it out only once SavePassword has succeeded.
 */
#include "core/db_account.h"

#include "platform/program_folder.h"
#include "platform/secret_store.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace DbAccount {
namespace {

constexpr int kPasswordLength = 24;

// A new random password of letters and digits, the characters the service scripts pass on.
QString MakePassword() {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString password;
  for (int i = 0; i < kPasswordLength; ++i) {
    // The array's size of 63 counts the terminating null, so the bound is 62 and the index runs
    // from 0 to 61.
    password += QChar(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet)) - 1)]);
  }
  return password;
}

}  // namespace

QString Password() {
  QFile file(Paths::DbAccountFile());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return SecretStore::Unprotect(QString::fromUtf8(file.readAll()).trimmed());
}

bool SavePassword(const QString& password, QString* error) {
  const QString stored = SecretStore::Protect(password);
  if (stored.isEmpty()) {
    if (error) *error = "The database account's password cannot be kept protected.";
    return false;
  }
  Paths::EnsurePrivateDir(QFileInfo(Paths::DbAccountFile()).absolutePath());
  QSaveFile file(Paths::DbAccountFile());
  // Permissions are narrowed before the password is written. QSaveFile leaves an existing file
  // untouched until commit succeeds.
  if (file.open(QIODevice::WriteOnly) &&
      file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    file.write(stored.toUtf8() + '\n');
    if (file.commit()) return true;
  }
  if (error) *error = "Cannot write file \"" + Paths::DbAccountFile() + "\". " + file.errorString();
  return false;
}

QString EnsurePassword(QString* error) {
  const QString kept = Password();
  // An empty result also covers a stored value that cannot be opened; a new password then replaces
  // it.
  if (!kept.isEmpty()) return kept;
  const QString made = MakePassword();
  return SavePassword(made, error) ? made : QString();
}

}  // namespace DbAccount
