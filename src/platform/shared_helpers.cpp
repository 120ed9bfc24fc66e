#include "platform/shared_helpers.h"

#include "platform/program_folder.h"
#include "platform/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace {

// Upper case by simple per-character mapping: unlike QString::toUpper it never lengthens a text
// ("ß" stays "ß"), so a position in the upper-case text is the position in the original.
QString UpperKeepingPositions(const QString& text) {
  QString upper = text;
  for (qsizetype i = 0; i < upper.size(); ++i) {
    const QChar c = upper.at(i);
    if (!c.isSurrogate()) upper[i] = c.toUpper();
  }
  return upper;
}

int Search(const QString& needle, const QString& haystack) {
  if (needle.isEmpty() || haystack.isEmpty()) return 0;
  const QString upperNeedle = UpperKeepingPositions(needle);
  const QString upperHaystack = UpperKeepingPositions(haystack);
  qsizetype from = 0;
  while (true) {
    const qsizetype at = upperHaystack.indexOf(upperNeedle, from, Qt::CaseSensitive);
    if (at < 0) return 0;
    // A match may not begin in the middle of a character.
    if (!upperHaystack.at(at).isLowSurrogate()) return int(at) + 1;
    from = at + 1;
  }
}

// Only "%d" and "%%" are read, so a format text never reaches printf.
QString FormatVersion(const QString& format, const int (&numbers)[4]) {
  QString out;
  int next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format.at(i) == '%' && i + 1 < format.size()) {
      const QChar kind = format.at(i + 1);
      if (kind == 'd' && next < 4) {
        out += QString::number(numbers[next++]);
        ++i;
        continue;
      }
      if (kind == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format.at(i);
  }
  return out;
}

QString OwnVersionText(const QString& format) {
  const QStringList parts = QString::fromLatin1(kProgramVersion).split('.');
  int numbers[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < parts.size(); ++i) numbers[i] = parts[i].toInt();
  return FormatVersion(format, numbers);
}

// A relative name is looked up in the program's own folder first, as a program finds its libraries.
QString LocateVersionFile(const QString& name) {
  if (QFileInfo(name).isAbsolute()) return name;
  const QString inProgramFolder = QDir(Paths::ProgramFolder()).filePath(name);
  if (QFileInfo::exists(inProgramFolder)) return inProgramFolder;
  return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// Where the program file should be: a path counts from the working folder; a bare name is looked
// up there first, then on PATH.
QString ProgramPath(const QString& file, const QString& folder) {
  const QString path = QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(file);
  if (file.contains('/') || QFileInfo::exists(path)) return path;
  const QString onPath = QStandardPaths::findExecutable(file);
  return onPath.isEmpty() ? path : onPath;
}

}  // namespace

int FindText(const QString& needle, const QString& haystack) { return Search(needle, haystack); }

bool IsLowerText(const QString& text) {
  return std::none_of(text.begin(), text.end(), [](QChar c) { return c >= 'A' && c <= 'Z'; });
}

// QLocale() is the system's locale unless a test pins another one.
QString SystemDateText(const QDateTime& when) {
  return QLocale().toString(when.date(), QLocale::ShortFormat);
}

QString SystemTimeText(const QDateTime& when) {
  static const QRegularExpression zoneName(QStringLiteral("\\s*\\bt+\\b"));
  QString format = QLocale().timeFormat(QLocale::LongFormat);
  format.remove(zoneName);
  return QLocale().toString(when.time(), format.trimmed());
}

int Min3(int a, int b, int c) { return std::min({a, b, c}); }

int LevenshteinDistance(const QString& s, const QString& t) {
  if (s.isEmpty()) return int(t.size());
  if (t.isEmpty()) return int(s.size());
  // Two rows of the table are enough: each row needs only the one above it.
  std::vector<int> above(t.size() + 1), row(t.size() + 1);
  for (qsizetype j = 0; j <= t.size(); ++j) above[j] = int(j);
  for (qsizetype i = 1; i <= s.size(); ++i) {
    row[0] = int(i);
    for (qsizetype j = 1; j <= t.size(); ++j) {
      const int cost = s.at(i - 1) == t.at(j - 1) ? 0 : 1;
      row[j] = Min3(above[j] + 1, row[j - 1] + 1, above[j - 1] + cost);
    }
    std::swap(above, row);
  }
  return above[t.size()];
}

QString GetTempDir() { return QDir::tempPath() + '/'; }

bool IsInternetConnected() {
  const auto interfaces = QNetworkInterface::allInterfaces();
  return std::any_of(interfaces.begin(), interfaces.end(), [](const QNetworkInterface& net) {
    const auto flags = net.flags();
    return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
           !flags.testFlag(QNetworkInterface::IsLoopBack);
  });
}

QString AuthorizeFirewall(const QString& appName, const QString& programPath, const LogSink& log) {
  const QString line = "A.I. > Firewall authorisation is not needed on this system: " + appName + " (" +
                       programPath + ") only connects outward and its database listens on loopback.";
  if (log) log(line);
  return line;
}

QString GetFileVersionText(const QString& fileName, const QString& format) {
  const QString name = fileName.trimmed();
  if (name.isEmpty()) return OwnVersionText(format);
  const QFileInfo file(LocateVersionFile(name));
  const QFileInfo self(QCoreApplication::applicationFilePath());
  if (file.exists() && file.canonicalFilePath() == self.canonicalFilePath()) return OwnVersionText(format);
  return {};
}

ShellOpenError::ShellOpenError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code) {}

QString ShellErrorMessage(int code, const QString& file) {
  QString text;
  switch (code) {
    case 0:
    case 8: text = "Out of memory/resources"; break;
    case 2: text = "File \"" + file + "\" not found"; break;
    case 3: text = "Path not found"; break;
    case 5: text = "Access denied"; break;
    case 11: text = "Damaged or invalid exe"; break;
    case 26: text = "Sharing violation"; break;
    case 27:
    case 31: text = "Filename association invalid"; break;
    case 28:
    case 29:
    case 30: text = "DDE error"; break;
    default: text = "no text"; break;
  }
  return "ShellExecute error #" + QString::number(code) + ": " + text;
}

void ShellOpenHidden(const QString& file, const QStringList& args, const QString& folder) {
  const auto fail = [&file](int code) { throw ShellOpenError(code, ShellErrorMessage(code, file)); };
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) fail(3);
  if (file.isEmpty()) fail(2);
  const QFileInfo info(ProgramPath(file, folder));
  if (!info.exists()) fail(info.dir().exists() ? 2 : 3);
  if (info.isDir() || !info.isExecutable()) fail(5);

  QProcess process;
  process.setProgram(info.filePath());
  process.setArguments(args);
  process.setWorkingDirectory(folder);
  // Hidden: the started program neither reads from nor writes into the console it came from.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  if (!process.startDetached()) fail(11);
}
