#include "platform/sound_player.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace SoundPlayer {
namespace {

// One effect per file, kept for the program's life: an effect must outlive its playback, and the
// same few sounds play again and again.
QSoundEffect* EffectFor(const QString& wavFile) {
  static QHash<QString, QSoundEffect*> effects;
  QSoundEffect*& effect = effects[wavFile];
  if (!effect) {
    effect = new QSoundEffect(QCoreApplication::instance());
    effect->setSource(QUrl::fromLocalFile(wavFile));
  }
  return effect;
}

}  // namespace

bool HasAudioOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

void Play(const QString& wavFile) {
  if (!QCoreApplication::instance() || !QFileInfo(wavFile).isFile() || !HasAudioOutput()) return;
  QSoundEffect* effect = EffectFor(QFileInfo(wavFile).absoluteFilePath());
  effect->stop();
  effect->play();
}

}  // namespace SoundPlayer
