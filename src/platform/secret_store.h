#pragma once
// Secrets kept on disk (the NickServ password, the database account's password) are sealed with a
// per-user key: libsodium crypto_secretbox, key file $XDG_CONFIG_HOME/meridane/secret.key (0600,
// made on first use, its folder 0700). The stored form is "ENC1:" + base64(nonce + ciphertext).

#include <QString>

namespace SecretStore {

// The stored form of a clear value. An empty value stays empty. When no key can be read or made,
// the result is empty too (with a log line): a secret is never handed back for storing in clear.
QString Protect(const QString& clear);

// The clear value of a stored form. A value that cannot be opened (another user's key, damaged
// text) reads as empty, with a log line that names no secret. A value without the "ENC1:" mark is
// taken as clear text and returned as it is; callers save it protected at their next write.
QString Unprotect(const QString& stored);

// True when the text carries the "ENC1:" mark.
bool IsProtected(const QString& stored);

// The key file in use; tests point it elsewhere.
QString KeyFilePath();
void SetKeyFilePath(const QString& path);

}  // namespace SecretStore
