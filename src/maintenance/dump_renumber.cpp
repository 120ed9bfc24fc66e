/*
 * Copies a dump line by line, rewriting row lines with a counter carried from one line to the
 * next. The output goes through QSaveFile, so a failure before commit leaves an existing target as
 * it was.
 */
#include "maintenance/dump_renumber.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QByteArray kRowMark = QByteArrayLiteral("`) values (");

}  // namespace

QByteArray RenumberDumpLine(const QByteArray& line, int& counter) {
  // Lower case of the ASCII letters only, so positions stay those of the line.
  const qsizetype mark = line.toLower().indexOf(kRowMark);
  // A line without the mark ends a run of rows; the next row line starts again at 1.
  if (mark < 0) {
    counter = 0;
    return line;
  }
  ++counter;
  const qsizetype valueStart = mark + kRowMark.size();
  const qsizetype comma = line.indexOf(',', valueStart);
  if (comma < 0) return line;
  // With counter raised from 4 to 5, "`) VALUES (17,'a');" becomes "`) VALUES (5,'a');".
  return line.left(valueStart) + QByteArray::number(counter) + line.mid(comma);
}

bool RenumberDump(const QString& from, const QString& to, QString* error) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) {
    if (error) *error = "Cannot read file \"" + from + "\". " + in.errorString();
    return false;
  }
  QSaveFile out(to);
  if (!out.open(QIODevice::WriteOnly) ||
      !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    if (error) *error = "Cannot write file \"" + to + "\". " + out.errorString();
    return false;
  }
  int counter = 0;
  while (!in.atEnd()) {
    const QByteArray line = in.readLine();
    // A failed read gives an empty line without reaching the end; going on could loop forever.
    if (line.isEmpty() && in.error() != QFileDevice::NoError) break;
    out.write(RenumberDumpLine(line, counter));
  }
  if (in.error() != QFileDevice::NoError) {
    if (error) *error = "Cannot read file \"" + from + "\". " + in.errorString();
    return false;
  }
  // The writes above go unchecked because QSaveFile remembers a write error and commit then fails.
  if (!out.commit()) {
    if (error) *error = "Cannot write file \"" + to + "\". " + out.errorString();
    return false;
  }
  return true;
}
