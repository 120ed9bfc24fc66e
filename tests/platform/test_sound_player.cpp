#include "platform/sound_player.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A short silent PCM WAV: 8 kHz, mono, 8 bit, 800 samples.
QByteArray SilentWav() {
  const quint32 samples = 800;
  QByteArray wav;
  auto put32 = [&wav](quint32 v) { for (int i = 0; i < 4; ++i) wav += char((v >> (8 * i)) & 0xff); };
  auto put16 = [&wav](quint16 v) { wav += char(v & 0xff); wav += char(v >> 8); };
  wav += "RIFF"; put32(36 + samples); wav += "WAVE";
  wav += "fmt "; put32(16); put16(1); put16(1); put32(8000); put32(8000); put16(1); put16(8);
  wav += "data"; put32(samples); wav += QByteArray(int(samples), char(0x80));
  return wav;
}

TEST(SoundPlayerTest, PlayingReturnsQuietlyWhateverTheSystemOffers) {
  QTemporaryDir dir;
  const QString wav = dir.path() + "/ring.wav";
  QFile file(wav);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(SilentWav());
  file.close();

  // With or without an audio device, none of these may block, throw or end the program.
  for (const QString& path : {wav, wav, dir.path() + "/missing.wav", dir.path(), QString()}) {
    SoundPlayer::Play(path);
    QCoreApplication::processEvents();
  }
  SUCCEED() << (SoundPlayer::HasAudioOutput() ? "played on a device" : "no audio device: silent");
}

}  // namespace
