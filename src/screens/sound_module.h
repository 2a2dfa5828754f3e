#pragma once

#include "screens/sound_player.h"

#include <QString>

#include <memory>

// The sound player lives in a module of its own (pomurika_sound.so), loaded
// when the first player is made: Qt Multimedia and what it brings (the
// PulseAudio client, the codecs, Qt Network) are then not loaded by a start
// that plays no sound. Without the module every player stays silent.

// The module for a program whose executable is in programFolder: beside the
// executable (a build, or a copy of the build folder), else where the package
// installs it. Empty when neither has it.
QString FindSoundModule(const QString& programFolder);

// A player from the module at modulePath, loaded once for the whole run; a
// silent player when it cannot be loaded.
std::unique_ptr<SoundPlayer> MakeSoundPlayer(const QString& modulePath);

// A player from the module found for this program's executable.
std::unique_ptr<SoundPlayer> MakeSoundPlayer();
