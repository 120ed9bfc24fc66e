#pragma once
// Where the platform layer's own log lines go. The console routes them to its log view once it
// exists; until then, and in the small programs, they go to qWarning.

#include <QString>

#include <functional>

namespace LogSink {

using Sink = std::function<void(const QString& line)>;

// An empty sink returns to qWarning. Safe to call from any thread; the sink runs on the caller's.
void SetSink(Sink sink);
void Write(const QString& line);

}  // namespace LogSink
