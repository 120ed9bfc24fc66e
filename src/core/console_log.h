#pragma once
// The console's two log views as the engine sees them: the main console's output memo and the
// additional console's log memo. The forms attach their views; tests read the kept lines.

#include <QString>
#include <QStringList>

#include <functional>

// The main log's text colour: lime at rest, red while a dialogue pass runs, green while an answer
// line is delivered, blue while the bot is paused.
enum class LogColour { Lime, Red, Green, Blue };

class ConsoleLog {
 public:
  using Sink = std::function<void(const QString&)>;

  // Main console output memo ("A.I. > ..." lines, raw IRC lines).
  void Add(const QString& line);
  void Clear();
  // Additional console log memo (supervision events).
  void AddAdditional(const QString& line);

  // The main log's text colour from now on.
  void SetColour(LogColour colour);

  void SetOutputSink(Sink sink) { outputSink_ = std::move(sink); }
  void SetColourSink(std::function<void(LogColour)> sink) { colourSink_ = std::move(sink); }
  void SetClearSink(std::function<void()> sink) { clearSink_ = std::move(sink); }
  void SetAdditionalSink(Sink sink) { additionalSink_ = std::move(sink); }
  // A second reader of the output memo's lines, beside its view (standard output of a run without
  // a display).
  void SetEchoSink(Sink sink) { echoSink_ = std::move(sink); }

  // The lines written since the start (or the last TakeLines), newest last; kept for tests and
  // for views created after the lines were written. Bounded.
  const QStringList& Lines() const { return lines_; }
  const QStringList& AdditionalLines() const { return additionalLines_; }
  QStringList TakeLines();

 private:
  static void Keep(QStringList& list, const QString& line);

  Sink outputSink_;
  std::function<void()> clearSink_;
  Sink additionalSink_;
  Sink echoSink_;
  std::function<void(LogColour)> colourSink_;
  QStringList lines_;
  QStringList additionalLines_;
};
