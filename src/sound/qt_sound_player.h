#pragma once

#include "screens/sound_player.h"

#include <QObject>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

// WAV and MIDI through Qt Multimedia. MIDI plays when the media back end can
// decode it (GStreamer with its FluidSynth plug-in and a General MIDI
// sound font); otherwise it stays silent like any unplayable file.
class QtSoundPlayer final : public QObject, public SoundPlayer {
  Q_OBJECT
 public:
  QtSoundPlayer();
  ~QtSoundPlayer() override;

  void open(const QString& file) override;
  void play() override;
  void close() override;
  bool isOpen() const override { return open_; }
  QString fileName() const override { return file_; }

 private:
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
  QString file_;
  bool open_ = false;
};
