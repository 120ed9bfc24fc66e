// Stand-in for the sealed secret store until the libsodium one is merged: it only marks and encodes
// the value, so it keeps nothing secret.
#include "platform/secret_store.h"

namespace SecretStore {
namespace {
const QString kMark = QStringLiteral("ENC1:");
QString& KeyPath() {
  static QString path;
  return path;
}
}  // namespace

QString Protect(const QString& clear) {
  if (clear.isEmpty()) return {};
  return kMark + QString::fromLatin1(clear.toUtf8().toBase64());
}

QString Unprotect(const QString& stored) {
  if (!IsProtected(stored)) return stored;
  return QString::fromUtf8(QByteArray::fromBase64(stored.mid(kMark.size()).toLatin1()));
}

bool IsProtected(const QString& stored) { return stored.startsWith(kMark); }

QString KeyFilePath() { return KeyPath(); }
void SetKeyFilePath(const QString& path) { KeyPath() = path; }

}  // namespace SecretStore
