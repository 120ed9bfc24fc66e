/*
 * Passes log lines to one sink shared by all threads, or to qWarning while none is set.
 */
#include "platform/log_sink.h"

#include <QDebug>

#include <mutex>

namespace LogSink {
namespace {

std::mutex sinkMutex;
Sink& CurrentSink() {
  static Sink sink;
  return sink;
}

}  // namespace

void SetSink(Sink sink) {
  std::lock_guard lock(sinkMutex);
  CurrentSink() = std::move(sink);
}

void Write(const QString& line) {
  Sink sink;
  {
    // Copied under the lock but called outside it, so a sink may itself call Write or SetSink
    // without a deadlock.
    std::lock_guard lock(sinkMutex);
    sink = CurrentSink();
  }
  if (sink) {
    sink(line);
  } else {
    qWarning().noquote() << line;
  }
}

}  // namespace LogSink
