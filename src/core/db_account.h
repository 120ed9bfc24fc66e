#pragma once
// The password of the program's database account telv@127.0.0.1: random, made at the first
// installation, kept only in its protected form in MySQL/Account.dat. The link reads it at every
// start; the batch runner hands it to each script it runs, in that process's environment only.

#include <QString>

namespace DbAccount {

// The clear password; empty when the file is missing or its value cannot be opened.
QString Password();

// The password kept from an earlier installation attempt, else a new random one, saved. Empty
// (error says why) when it cannot be kept protected.
QString EnsurePassword(QString* error = nullptr);

// Keeps the password protected (file mode 0600).
bool SavePassword(const QString& password, QString* error = nullptr);

}  // namespace DbAccount
