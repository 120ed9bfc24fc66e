#include "console/update_archive.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sodium.h>

#include "platform/program_folder.h"

#ifndef MERIDANE_UPDATE_PUBLIC_KEY
#define MERIDANE_UPDATE_PUBLIC_KEY ""
#endif

namespace UpdateArchive {
namespace {

struct ExpectedEntry {
  QString name;       // stored path and name
  QString (*file)();  // the file it is unpacked to, in the folder of its stored path
};
// The two files an update brings. The new Update.dat names the new build, so it waits beside the one
// in use until the updater has put the new program in place.
const ExpectedEntry kExpectedEntries[] = {{QStringLiteral("meridane.tmp"), Paths::NewProgramFile},
                                          {QStringLiteral("Main\\Update.dat"), Paths::NewUpdateDat}};
// Far above any program file of ours, far below what would fill a disk.
constexpr qint64 kMaxEntrySize = qint64(512) << 20;

QByteArray& TestKey() {
  static QByteArray key;
  return key;
}

QByteArray SignedPrefix(const QString& version) { return "Meridane update " + version.toUtf8() + "\n"; }

// Feeds the signed text (the version line, then the archive) into the signing state.
bool HashSignedText(crypto_sign_state* state, const QString& archiveFile, const QString& version) {
  if (crypto_sign_init(state) != 0) return false;
  const QByteArray prefix = SignedPrefix(version);
  crypto_sign_update(state, reinterpret_cast<const unsigned char*>(prefix.constData()), prefix.size());
  QFile file(archiveFile);
  if (!file.open(QIODevice::ReadOnly)) return false;
  while (!file.atEnd()) {
    const QByteArray chunk = file.read(1 << 20);
    if (chunk.isEmpty()) return false;
    crypto_sign_update(state, reinterpret_cast<const unsigned char*>(chunk.constData()), chunk.size());
  }
  return true;
}

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The entry's stored path and name without the leading "\" that saved paths begin with.
QString RelativeName(const Zlb::ArchiveEntryRecord& entry) {
  QString name = entry.EntryName();
  while (name.startsWith('\\')) name.remove(0, 1);
  return name;
}

}  // namespace

QByteArray TrustedKey() {
  if (!TestKey().isEmpty()) return TestKey();
  return QByteArray::fromHex(QByteArrayLiteral(MERIDANE_UPDATE_PUBLIC_KEY));
}

bool HasTrustedKey() { return TrustedKey().size() == crypto_sign_PUBLICKEYBYTES; }

void SetTrustedKeyForTests(const QByteArray& publicKey) { TestKey() = publicKey; }

bool VerifySignature(const QString& archiveFile, const QString& version, const QString& signatureBase64,
                     const QByteArray& publicKey, QString* error) {
  if (!SodiumReady()) {
    *error = QStringLiteral("the signature check is not available");
    return false;
  }
  if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
    *error = QStringLiteral("this build carries no key to check updates with");
    return false;
  }
  if (signatureBase64.isEmpty()) {
    *error = QStringLiteral("the update carries no signature");
    return false;
  }
  const auto decoded = QByteArray::fromBase64Encoding(signatureBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != crypto_sign_BYTES) {
    *error = QStringLiteral("the update's signature is malformed");
    return false;
  }
  QByteArray signature = decoded.decoded;
  crypto_sign_state state;
  if (!HashSignedText(&state, archiveFile, version)) {
    *error = QStringLiteral("the downloaded file cannot be read");
    return false;
  }
  if (crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(signature.data()),
                               reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0) {
    *error = QStringLiteral("the update's signature does not match");
    return false;
  }
  return true;
}

QString Sign(const QString& archiveFile, const QString& version, const QByteArray& secretKey) {
  if (!SodiumReady() || secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
  crypto_sign_state state;
  if (!HashSignedText(&state, archiveFile, version)) return {};
  QByteArray signature(crypto_sign_BYTES, '\0');
  if (crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                               reinterpret_cast<const unsigned char*>(secretKey.constData())) != 0)
    return {};
  return QString::fromLatin1(signature.toBase64());
}

QString UnexpectedEntry(const QList<Zlb::ArchiveEntryRecord>& entries) {
  for (const Zlb::ArchiveEntryRecord& entry : entries) {
    const bool expected =
        std::any_of(std::begin(kExpectedEntries), std::end(kExpectedEntries), [&](const ExpectedEntry& known) {
          return RelativeName(entry).compare(known.name, Qt::CaseInsensitive) == 0;
        });
    if (!expected) return entry.EntryName();
  }
  return {};
}

namespace {

// The archive open, its entries in the order they are unpacked (the expected order), or why not.
QString OpenChecked(Zlb::ZLBArchive& archive, const QString& archiveFile, const UpdateCheck::UpdateOffer& offer,
                    QList<Zlb::ArchiveEntryRecord>* ordered) {
  QString error;
  if (!VerifySignature(archiveFile, offer.version, offer.signature, TrustedKey(), &error)) return error;
  archive.maxEntries = 16;  // a few more than expected, so that an extra one is named
  archive.maxEntrySize = kMaxEntrySize;
  try {
    archive.Open(archiveFile);
  } catch (const Zlb::ArchiveError& failure) {
    return failure.Message();
  }
  const QString unexpected = UnexpectedEntry(archive.Entries());
  if (!unexpected.isEmpty()) return QStringLiteral("the update holds a file it may not bring: %1").arg(unexpected);
  for (const ExpectedEntry& expected : kExpectedEntries) {
    const auto found = std::find_if(archive.Entries().cbegin(), archive.Entries().cend(),
                                    [&](const Zlb::ArchiveEntryRecord& entry) {
                                      return RelativeName(entry).compare(expected.name, Qt::CaseInsensitive) == 0;
                                    });
    if (found == archive.Entries().cend()) return QStringLiteral("the update lacks %1").arg(expected.name);
    ordered->append(*found);
  }
  if (archive.Entries().size() != ordered->size())
    return QStringLiteral("the update holds a file twice");
  return {};
}

}  // namespace

QString CheckArchive(const QString& archiveFile, const UpdateCheck::UpdateOffer& offer) {
  Zlb::ZLBArchive archive;
  QList<Zlb::ArchiveEntryRecord> ordered;
  return OpenChecked(archive, archiveFile, offer, &ordered);
}

InstallResult InstallUpdate(const QString& archiveFile, const UpdateCheck::UpdateOffer& offer,
                            const std::function<void(const QString&)>& onExtracted,
                            const std::function<void(const QString&, int)>& onProgress) {
  InstallResult result;
  struct DeleteArchive {
    const QString& file;
    ~DeleteArchive() { QFile::remove(file); }
  } deleteArchive{archiveFile};

  Zlb::ZLBArchive archive;
  QList<Zlb::ArchiveEntryRecord> ordered;
  result.error = OpenChecked(archive, archiveFile, offer, &ordered);
  if (!result.error.isEmpty()) return result;
  archive.onProgress = onProgress;
  archive.onFileExtracted = onExtracted;
  for (qsizetype i = 0; i < ordered.size(); ++i) {
    try {
      archive.ExtractFile(Paths::ProgramFolder(), ordered[i].EntryName(),
                          QFileInfo(kExpectedEntries[i].file()).fileName());
    } catch (const Zlb::ArchiveError& error) {
      // Half an update is no update: what was unpacked goes, and the files in use were never touched.
      for (const ExpectedEntry& expected : kExpectedEntries) QFile::remove(expected.file());
      result.installed = 0;
      result.error = error.Message();
      return result;
    }
    ++result.installed;
  }
  result.ok = true;
  return result;
}

}  // namespace UpdateArchive
