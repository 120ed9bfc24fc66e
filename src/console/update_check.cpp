/*
 * Turns the update server's information page into an offer and decides whether it can be fetched
 * and is newer. Data runs from ParseInfoPage through ReadOffer into DownloadProblem and
 * IsNewerVersion, which work on their arguments alone. The functions below those keep no state
 * either: they read and write small files through LineFile, so each call sees the file as it is
 * then.
 */
#include "console/update_check.h"

#include <QStringList>

#include <algorithm>

#include "platform/line_file.h"
#include "platform/program_folder.h"

namespace UpdateCheck {
namespace {

const QString kTagMark = QStringLiteral("META NAME");
const QString kValueMark = QStringLiteral("CONTENT=");
// "META NAME" plus the equals sign and the quote behind it; "CONTENT=" plus its quote.
constexpr int kTagSkip = 11;
constexpr int kValueSkip = 9;

// The text from the position up to the next double quote (or the end of the line).
QString UpToQuote(const QString& line, int from) {
  // A mark at the very end of a line puts the start past its last character; the result is then
  // empty.
  if (from >= line.size()) return {};
  const int quote = line.indexOf('"', from);
  return line.mid(from, quote < 0 ? -1 : quote - from);
}

// QStringList::value gives an empty string past the end of the list, so a missing part fails the
// conversion just as a word or an overflowing number does, and counts as 0.
qint64 VersionPart(const QStringList& parts, int index) {
  bool number = false;
  const qint64 value = parts.value(index).trimmed().toLongLong(&number);
  return number ? value : 0;
}

}  // namespace

QUrl UpdateInfoPage(const QString& serverAddress) {
  return InfoPageUrl(serverAddress.trimmed() + "/ServerFiles/Meta.dat");
}

QUrl InfoPageUrl(const QString& infoAddress) {
  QString address = infoAddress.trimmed();
  // The scheme must be added before parsing, since QUrl would take the host in "host:8080/page"
  // for a scheme.
  if (!address.contains("://")) address = "http://" + address;
  QUrl url(address);
  // QUrl::port() is -1 when the address names none; this applies to https addresses as well.
  if (url.port() < 0) url.setPort(kUpdatePort);
  return url;
}

bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

QMap<QString, QString> ParseInfoPage(const QByteArray& page) {
  QMap<QString, QString> tags;
  for (QString line : LineFile::Decode(page).split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    // The tag mark is matched in this exact case, while the value mark is searched in an
    // upper-case copy and so matches in any case. In <META NAME="mxVersion" CONTENT="1.2"> the
    // mark is at 1, so the name starts at 12; CONTENT= is at 23, so the value starts at 32.
    const int tag = line.indexOf(kTagMark);
    if (tag < 0) continue;
    const QString name = UpToQuote(line, tag + kTagSkip);
    const int value = line.toUpper().indexOf(kValueMark);
    // A tag without CONTENT is kept with an empty value, which ReadOffer treats like an absent
    // tag.
    tags[name] = value < 0 ? QString() : UpToQuote(line, value + kValueSkip);
  }
  return tags;
}

std::optional<UpdateOffer> ReadOffer(const QMap<QString, QString>& tags, QString* error) {
  struct Field {
    const char* tag;
    QString UpdateOffer::*value;
    bool required;
  };
  static const Field kFields[] = {{"mxProduct", &UpdateOffer::product, true},
                                  {"mxVersion", &UpdateOffer::version, true},
                                  {"mxDownload", &UpdateOffer::download, false},
                                  {"mxClientSideName", &UpdateOffer::clientSideName, false},
                                  {"mxSignature", &UpdateOffer::signature, false}};
  UpdateOffer offer;
  for (const Field& field : kFields) {
    // Trimming comes before the test, so a required value of blanks alone is refused too. Optional
    // fields stay empty for later checks to judge.
    offer.*field.value = tags.value(field.tag).trimmed();
    if (field.required && (offer.*field.value).isEmpty()) {
      *error = QStringLiteral("the update information names no %1").arg(field.tag);
      return std::nullopt;
    }
  }
  return offer;
}

QString DownloadProblem(const UpdateOffer& offer) {
  if (offer.download.isEmpty()) return QStringLiteral("the update information names no mxDownload");
  if (!IsWebAddress(QUrl(offer.download)))
    return QStringLiteral("the update information names no web address to download from: %1").arg(offer.download);
  // The name must match exactly, letter case included.
  if (offer.clientSideName != kArchiveName)
    return QStringLiteral("the update information names the download %1, not %2").arg(offer.clientSideName, kArchiveName);
  return {};
}

bool IsNewerVersion(const QString& serverVersion, const QString& currentVersion) {
  const QStringList server = serverVersion.split('.');
  const QStringList current = currentVersion.split('.');
  // Running to the longer list makes 1.2 and 1.2.0 equal, as the absent third part is 0. Comparing
  // integers puts 1.10 above 1.9, which a text comparison would not.
  for (int i = 0; i < std::max(server.size(), current.size()); ++i) {
    const qint64 offered = VersionPart(server, i);
    const qint64 held = VersionPart(current, i);
    if (offered != held) return offered > held;
  }
  return false;
}

std::optional<UpdateDat> ReadUpdateDat(QString* error) {
  QString reason;
  const auto lines = LineFile::Read(Paths::UpdateDat(), &reason);
  if (!lines) {
    *error = "Cannot open file \"" + Paths::UpdateDat() + "\". " + reason;
    return std::nullopt;
  }
  return UpdateDat{lines->value(1), lines->value(2)};
}

QString CurrentVersion(const QString& versionText, const UpdateDat& updateDat) {
  return versionText + "." + updateDat.buildSuffix;
}

QString CheckMonth(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM")); }

QString LastCheckMonth() {
  const auto lines = LineFile::Read(Paths::UpdateCheckDat());
  // An unreadable file gives the same empty answer as one that was never written.
  return lines ? lines->value(0).trimmed() : QString();
}

bool RememberCheck(const QDateTime& moment, QString* error) {
  return LineFile::Write(Paths::UpdateCheckDat(), {CheckMonth(moment)}, error);
}

}  // namespace UpdateCheck
