// Stand-in for the time source until the real one is merged.
#include "platform/time_source.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>

namespace TimeSource {
namespace {
double g_scale = -1;
QDateTime& Fixed() {
  static QDateTime fixed;
  return fixed;
}
}  // namespace

double Scale() {
  if (g_scale >= 0) return g_scale;
  bool ok = false;
  const double scale = qEnvironmentVariable("MERIDANE_TIME_SCALE").toDouble(&ok);
  return ok && scale >= 0 ? scale : 1.0;
}

void SetScale(double scale) { g_scale = scale; }

int Ms(int nominalMs) {
  if (nominalMs <= 0) return 0;
  return std::max(1, int(std::lround(nominalMs * Scale())));
}

void Hold(int nominalMs) { QThread::msleep(Ms(nominalMs)); }

void WaitProcessingEvents(int nominalMs) {
  QDeadlineTimer deadline(Ms(nominalMs));
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}

QDateTime Now() { return Fixed().isValid() ? Fixed() : QDateTime::currentDateTime(); }
void SetNowForTests(const QDateTime& fixed) { Fixed() = fixed; }

quint32 TickCount() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return quint32(clock.elapsed());
}

}  // namespace TimeSource
