#pragma once

#include "screens/sound_player.h"

#include <QString>

#include <memory>

// The sound player lives in a module of its own (pomurika_sound.so), loaded
// when the first player is made: Qt Multimedia and what it brings (the
// PulseAudio client, the codecs, Qt Network) are then not loaded by a start
// that plays no sound. Without the module every player stays silent.

// Steers GStreamer, before anything loads it, to the audio output the
// desktop has (PipeWire or PulseAudio, else ALSA) and away from JACK, unless
// the operator's own GStreamer settings rank JACK (or OpenAL) themselves.
// Sets the environment: called at the start of the program, before any
// other thread runs.
void ChooseAudioOutput();

// The module for a program whose executable is in programFolder: beside the
// executable (a build, or a copy of the build folder), else where the package
// installs it. Empty when neither has it.
QString FindSoundModule(const QString& programFolder);

// A player from the module at modulePath, loaded once for the whole run; a
// silent player when it cannot be loaded. The module's player runs on a
// sound thread of its own (screens/sound_worker.h): no command waits for the
// audio back end.
std::unique_ptr<SoundPlayer> MakeSoundPlayer(const QString& modulePath);

// A player from the module found for this program's executable.
std::unique_ptr<SoundPlayer> MakeSoundPlayer();
