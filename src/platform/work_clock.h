#pragma once
// The wall and processor time of a stretch of the calling thread's work, for the benchmarks: with
// MERIDANE_PASS_CLOCK=1 in its environment the program prints such times on standard error, where
// they do not mix with the console's lines.

#include <QElapsedTimer>
#include <QtGlobal>

class WorkClock {
 public:
  // Whether the program was asked to print its times.
  static bool Enabled();

  WorkClock();  // started
  void Restart();
  qint64 WallUs() const;
  qint64 ProcessorUs() const;  // of the calling thread
  // "<what>: <wall> us, processor <processor> us" on standard error, when Enabled().
  void Print(const char* what) const;

 private:
  QElapsedTimer wall_;
  qint64 processorStartUs_ = 0;
};
