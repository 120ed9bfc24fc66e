#pragma once
// The downloaded update archive (Updates.telv) before anything of it is installed: the maker's
// signature is checked against the public key this build carries, only the new program and the new
// Main/Update.dat may be in it, and they are unpacked into the program folder. An archive that fails
// any check is deleted and nothing of it is unpacked.
//
// The signature is an Ed25519 signature (libsodium, pre-hashed) of "Meridane update <version>\n"
// followed by the archive's bytes, carried base64 in the information page's mxSignature tag. Naming
// the version in the signed text means an older signed archive cannot be offered as a newer one.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "console/update_check.h"
#include "platform/zlb_archive.h"

namespace UpdateArchive {

// The maker's public key built into this program (MERIDANE_UPDATE_PUBLIC_KEY at configuration, in
// hex); empty when the build names none, and then every update is refused.
QByteArray TrustedKey();
// The build carries a key to check updates with; without one no update is downloaded at all.
bool HasTrustedKey();
// Tests only: trusts another key in this process; an empty key returns to the built-in one.
void SetTrustedKeyForTests(const QByteArray& publicKey);

// True when the base64 signature is the key owner's signature of the archive for the version;
// otherwise error says why.
bool VerifySignature(const QString& archiveFile, const QString& version, const QString& signatureBase64,
                     const QByteArray& publicKey, QString* error);
// The base64 signature of the archive for the version under the secret key (the maker's side);
// empty when the file cannot be read.
QString Sign(const QString& archiveFile, const QString& version, const QByteArray& secretKey);

// The first entry that is neither "meridane.tmp" in the program folder nor "Update.dat" in Main;
// empty when every entry is one of them.
QString UnexpectedEntry(const QList<Zlb::ArchiveEntryRecord>& entries);

// Why the downloaded archive may not be installed for the offer (the signature does not verify
// against the trusted key, it cannot be read, it holds a file it may not bring or lacks one of the
// two); empty when it may.
QString CheckArchive(const QString& archiveFile, const UpdateCheck::UpdateOffer& offer);

struct InstallResult {
  bool ok = false;
  QString error;         // why nothing was installed
  int installed = 0;     // files unpacked
};

// Checks the archive for the offer with the trusted key, then unpacks its two entries with their
// stored paths into the program folder: the new program as meridane.tmp, the new Update.dat as
// Main/Update.dat.new beside the one in use, which names the installed version and stays as it is
// (the updater puts both in place). When either fails, neither is left. onExtracted gets each
// unpacked entry's name, onProgress the archive's progress. The archive file is deleted afterwards,
// whatever the outcome.
InstallResult InstallUpdate(const QString& archiveFile, const UpdateCheck::UpdateOffer& offer,
                            const std::function<void(const QString& entryName)>& onExtracted = {},
                            const std::function<void(const QString& step, int percent)>& onProgress = {});

}  // namespace UpdateArchive
