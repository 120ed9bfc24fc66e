#pragma once
// What the online update reads before it downloads anything: the information page of the update
// server (one tag per "META NAME" line), the offer it makes, the version comparison, and
// Main/Update.dat, which arrives with each update and gives the build suffix of the current version.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace UpdateCheck {

// The page's address: the server address (settings line 17) + "/ServerFiles/Meta.dat", over HTTP on
// port 696 unless the address names its own port.
inline constexpr int kUpdatePort = 696;
QUrl UpdateInfoPage(const QString& serverAddress);
// The same for the information address as the console keeps it (server address + the page's path).
QUrl InfoPageUrl(const QString& infoAddress);
// An http or https address with a host: the only kind the update fetches anything from.
bool IsWebAddress(const QUrl& url);

// Every "META NAME" line of the page as tag name -> value. A later line of the same name wins.
QMap<QString, QString> ParseInfoPage(const QByteArray& page);

// The update the page offers.
struct UpdateOffer {
  QString product;          // mxProduct
  QString version;          // mxVersion: five numbers separated by full stops
  QString download;         // mxDownload: the archive's address
  QString clientSideName;   // mxClientSideName: "Updates.telv"
  QString signature;        // mxSignature: the maker's signature of the archive, base64
};
inline constexpr char kArchiveName[] = "Updates.telv";

// The offer of the page's tags; nothing when mxProduct or mxVersion is missing (error says which).
std::optional<UpdateOffer> ReadOffer(const QMap<QString, QString>& tags, QString* error);

// Why the offered download cannot be fetched (no address, an address that is not http or https,
// or not named "Updates.telv"); empty when it can. A missing signature is found when the archive
// is checked, after the download.
QString DownloadProblem(const UpdateOffer& offer);

// True when the server's version is newer: the numbers between full stops are compared pair by pair
// from the left as integers (a part that is no number counts as 0; a missing part as 0), and the
// first unequal pair decides. Equal versions are not newer.
bool IsNewerVersion(const QString& serverVersion, const QString& currentVersion);

// Main/Update.dat: line 1 unused, line 2 the build suffix, line 3 the update command (only shown).
struct UpdateDat {
  QString buildSuffix;
  QString updateCommand;
};
// Nothing when the file cannot be read (error says why); missing lines read as empty.
std::optional<UpdateDat> ReadUpdateDat(QString* error);

// The version the update server is asked about: the program's file version + "." + build suffix.
QString CurrentVersion(const QString& versionText, const UpdateDat& updateDat);

// The monthly check goes by the month and year of the last check (Main/UpdateCheck.dat, "yyyy-MM"),
// not by the month of the last settings save, which a save in any year or without a check moves.
QString CheckMonth(const QDateTime& moment);
// The month of the last check; empty when none was recorded.
QString LastCheckMonth();
bool RememberCheck(const QDateTime& moment, QString* error);

}  // namespace UpdateCheck
