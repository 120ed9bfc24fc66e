#include "platform/secret_store.h"

#include "platform/log_sink.h"
#include "platform/program_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

#include <array>
#include <mutex>

namespace SecretStore {
namespace {

const QString kMark = QStringLiteral("ENC1:");
constexpr auto kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr auto kMacSize = crypto_secretbox_MACBYTES;

// Serialises key-file access, so two first uses in one process make one key.
std::mutex keyMutex;

QString& OverridePath() {
  static QString path;
  return path;
}

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The key never outlives the call that needed it.
struct Key {
  std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
  ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

enum class KeyState { Ready, Missing, Damaged };

KeyState ReadKey(const QString& path, Key& key) {
  QFile file(path);
  if (!file.exists()) return KeyState::Missing;
  if (!file.open(QIODevice::ReadOnly)) return KeyState::Damaged;
  const qint64 got = file.read(reinterpret_cast<char*>(key.bytes.data()), qint64(key.bytes.size()));
  return got == qint64(key.bytes.size()) && file.atEnd() ? KeyState::Ready : KeyState::Damaged;
}

bool MakeKey(const QString& path, Key& key) {
  if (!Paths::EnsurePrivateDir(QFileInfo(path).absolutePath())) return false;
  randombytes_buf(key.bytes.data(), key.bytes.size());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // Narrowed before the first byte is written, so the key is never readable by others.
  if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
  const qint64 size = qint64(key.bytes.size());
  if (file.write(reinterpret_cast<const char*>(key.bytes.data()), size) != size) return false;
  return file.commit();
}

void LogUnopened(const QString& reason) {
  LogSink::Write("Secret store: a protected value could not be opened (" + reason +
                 "); it reads as empty.");
}

}  // namespace

QString KeyFilePath() {
  std::lock_guard lock(keyMutex);
  return OverridePath().isEmpty() ? Paths::SecretKeyFile() : OverridePath();
}

void SetKeyFilePath(const QString& path) {
  std::lock_guard lock(keyMutex);
  OverridePath() = path;
}

bool IsProtected(const QString& stored) { return stored.startsWith(kMark); }

QString Protect(const QString& clear) {
  if (clear.isEmpty()) return {};
  if (!SodiumReady()) {
    LogSink::Write("Secret store: libsodium could not be initialised; the value was not stored.");
    return {};
  }
  const QString keyPath = KeyFilePath();
  Key key;
  {
    std::lock_guard lock(keyMutex);
    const KeyState state = ReadKey(keyPath, key);
    // A damaged key file is left for the user to look at: replacing it silently would hide why
    // the values sealed under it no longer open.
    if (state == KeyState::Damaged || (state == KeyState::Missing && !MakeKey(keyPath, key))) {
      LogSink::Write("Secret store: the key file " + keyPath +
                     " cannot be read or made; the value was not stored.");
      return {};
    }
  }

  QByteArray message = clear.toUtf8();
  QByteArray box(qsizetype(kNonceSize + kMacSize) + message.size(), Qt::Uninitialized);
  auto* nonce = reinterpret_cast<unsigned char*>(box.data());
  randombytes_buf(nonce, kNonceSize);
  crypto_secretbox_easy(nonce + kNonceSize, reinterpret_cast<const unsigned char*>(message.constData()),
                        quint64(message.size()), nonce, key.bytes.data());
  sodium_memzero(message.data(), size_t(message.size()));
  return kMark + QString::fromLatin1(box.toBase64());
}

QString Unprotect(const QString& stored) {
  if (!IsProtected(stored)) return stored;
  const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kMark.size()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() < qsizetype(kNonceSize + kMacSize)) {
    LogUnopened("damaged value");
    return {};
  }
  if (!SodiumReady()) {
    LogUnopened("libsodium could not be initialised");
    return {};
  }
  const QString keyPath = KeyFilePath();
  Key key;
  KeyState state;
  {
    std::lock_guard lock(keyMutex);
    state = ReadKey(keyPath, key);
  }
  if (state != KeyState::Ready) {
    LogUnopened((state == KeyState::Missing ? "no key file at " : "unreadable key file ") + keyPath);
    return {};
  }

  const QByteArray& box = decoded.decoded;
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
  QByteArray message(box.size() - qsizetype(kNonceSize + kMacSize), Qt::Uninitialized);
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), nonce + kNonceSize,
                                 quint64(box.size()) - kNonceSize, nonce, key.bytes.data()) != 0) {
    LogUnopened("sealed under another key, or damaged");
    return {};
  }
  const QString clear = QString::fromUtf8(message);
  sodium_memzero(message.data(), size_t(message.size()));
  return clear;
}

}  // namespace SecretStore
