#pragma once
// Small text and system helpers that every subsystem calls: the case-blind search, the lower-case
// test, the edit distance, and the thin wrappers over what the operating system provides.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// Position from 1 of the first occurrence of the needle in the haystack, ignoring letter case
// (letters with diacritics included); 0 when absent or when either text is empty.
int FindText(const QString& needle, const QString& haystack);

// True when the text holds none of the 26 capitals "A" to "Z"; other capitals do not count.
bool IsLowerText(const QString& text);

// The date and the time of day as the system writes them: its short date format, and its long time
// format without the time zone name (the zone is not part of the clock a chat line shows).
QString SystemDateText(const QDateTime& when);
QString SystemTimeText(const QDateTime& when);

int Min3(int a, int b, int c);
// Edit distance by characters; letter case counts.
int LevenshteinDistance(const QString& s, const QString& t);

// The system's folder for temporary files, with its closing '/'.
QString GetTempDir();

// True when a network interface other than loopback is up and running.
bool IsInternetConnected();

// Where helpers that report to the console send their lines.
using LogSink = std::function<void(const QString& line)>;

// The program only connects outward and its database listens on loopback, so nothing needs
// registering; the line saying so goes to the sink (when given) and is returned.
QString AuthorizeFirewall(const QString& appName, const QString& programPath, const LogSink& log = {});

// The file's version formatted into the format text ("%d.%d.%d.%d"): each "%d" takes the next of
// major, minor, release, build. A blank file name means the running program. Only the program's own
// file carries a version here; any other file gives the empty text.
QString GetFileVersionText(const QString& fileName, const QString& format);

// Raised by ShellOpenHidden, with the code and text of the failed start in its message.
class ShellOpenError : public std::runtime_error {
 public:
  ShellOpenError(int code, const QString& message);
  int code() const { return code_; }

 private:
  int code_;
};

// "ShellExecute error #<code>: <text>", the text chosen by the code.
QString ShellErrorMessage(int code, const QString& file);

// Starts the program file directly (no shell) with its arguments in the given working folder and
// does not wait for it. A bare name is looked up in the folder, then on PATH. Raises ShellOpenError
// when it cannot start: 2 file not found, 3 folder not found, 5 not executable, 11 unusable program.
void ShellOpenHidden(const QString& file, const QStringList& args, const QString& folder);
