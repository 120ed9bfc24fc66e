#pragma once
// Plays the WAV files of the program. Playing never waits for the sound and never reports an
// error: without an audio device, or when the file is missing, the program stays silent.

#include <QString>

namespace SoundPlayer {

// Starts playing the WAV file and returns at once. Needs the application's event loop.
void Play(const QString& wavFile);

// True when the system offers at least one audio output.
bool HasAudioOutput();

}  // namespace SoundPlayer
