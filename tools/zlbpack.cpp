// zlbpack: the maker's packer for archives of the system's own format, and the signing of update
// archives.
//
//   zlbpack pack ARCHIVE [FOLDER=]FILE...     a new archive; FOLDER is the stored path ("Main")
//   zlbpack list ARCHIVE                      one line per entry: method, size, stored size, name
//   zlbpack keygen SECRETKEYFILE              a new signing key (file 0600); prints the public key
//                                             in hex, for MERIDANE_UPDATE_PUBLIC_KEY
//   zlbpack sign ARCHIVE VERSION SECRETKEYFILE
//                                             prints the mxSignature value of the update archive
//                                             offered as VERSION

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

#include <cstdio>

#include "console/update_archive.h"
#include "platform/zlb_archive.h"

namespace {

void Print(const QString& text) { std::fputs(qPrintable(text + "\n"), stdout); }

int Fail(const QString& text) {
  std::fputs(qPrintable("zlbpack: " + text + "\n"), stderr);
  return 1;
}

int Pack(const QStringList& args) {
  if (args.size() < 2) return Fail("pack needs an archive and at least one file");
  Zlb::ZLBArchive archive;
  archive.Create(args[0]);
  for (const QString& item : args.mid(1)) {
    const int equals = item.indexOf('=');
    archive.AddFile(equals < 0 ? item : item.mid(equals + 1), equals < 0 ? QString() : item.left(equals));
  }
  return 0;
}

int List(const QStringList& args) {
  if (args.size() != 1) return Fail("list needs one archive");
  Zlb::ZLBArchive archive;
  archive.Open(args[0]);
  for (const Zlb::ArchiveEntryRecord& entry : archive.Entries()) {
    Print(QStringLiteral("%1 %2 %3 %4").arg(entry.method).arg(entry.uncompressedSize).arg(entry.StoredSize()).arg(entry.EntryName()));
  }
  return 0;
}

int KeyGen(const QStringList& args) {
  if (args.size() != 1) return Fail("keygen needs the file for the secret key");
  if (QFile::exists(args[0])) return Fail(args[0] + " exists already");
  if (sodium_init() < 0) return Fail("libsodium cannot start");
  QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
  QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
  crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                      reinterpret_cast<unsigned char*>(secretKey.data()));
  QSaveFile file(args[0]);
  const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
                       file.write(secretKey) == secretKey.size() && file.commit();
  sodium_memzero(secretKey.data(), secretKey.size());
  if (!written) return Fail("cannot write " + args[0] + ": " + file.errorString());
  Print(QString::fromLatin1(publicKey.toHex()));
  return 0;
}

int Sign(const QStringList& args) {
  if (args.size() != 3) return Fail("sign needs an archive, the version it is offered as and the secret key file");
  QFile keyFile(args[2]);
  if (!keyFile.open(QIODevice::ReadOnly)) return Fail("cannot read " + args[2]);
  QByteArray secretKey = keyFile.readAll();
  const QString signature = UpdateArchive::Sign(args[0], args[1], secretKey);
  sodium_memzero(secretKey.data(), secretKey.size());
  if (signature.isEmpty()) return Fail("cannot sign " + args[0] + " with " + args[2]);
  Print(signature);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const QString command = args.isEmpty() ? QString() : args.takeFirst();
  using Command = int (*)(const QStringList&);
  const QList<QPair<QString, Command>> commands = {{"pack", Pack}, {"list", List}, {"keygen", KeyGen}, {"sign", Sign}};
  for (const auto& [name, run] : commands) {
    if (name != command) continue;
    try {
      return run(args);
    } catch (const Zlb::ArchiveError& error) {
      return Fail(error.Message());
    }
  }
  return Fail("usage: zlbpack pack|list|keygen|sign ...");
}
