/*
 * Keeps recent lines of both logs in memory and passes each new one to the sinks that are set.
 * Clear reaches only the view; the kept lines stay until TakeLines.
 */
#include "core/console_log.h"

namespace {
constexpr int kKeptLines = 2000;
}

void ConsoleLog::Keep(QStringList& list, const QString& line) {
  list.append(line);
  if (list.size() > kKeptLines) list.remove(0, list.size() - kKeptLines);
}

void ConsoleLog::Add(const QString& line) {
  Keep(lines_, line);
  if (outputSink_) outputSink_(line);
  if (echoSink_) echoSink_(line);
}

void ConsoleLog::Clear() {
  if (clearSink_) clearSink_();
}

void ConsoleLog::SetColour(LogColour colour) {
  if (colourSink_) colourSink_(colour);
}

void ConsoleLog::AddAdditional(const QString& line) {
  Keep(additionalLines_, line);
  if (additionalSink_) additionalSink_(line);
}

QStringList ConsoleLog::TakeLines() {
  QStringList taken;
  taken.swap(lines_);
  return taken;
}
