#include "sound/qt_sound_player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

QtSoundPlayer::QtSoundPlayer() {
  player_ = new QMediaPlayer(this);
  output_ = new QAudioOutput(this);
  player_->setAudioOutput(output_);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this,
          [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && open_) reportEnded();
          });
  // Errors (missing file, unknown format, no audio device) are silence by
  // design: the draw goes on without its sound and nobody is asked anything.
}

QtSoundPlayer::~QtSoundPlayer() { close(); }

void QtSoundPlayer::open(const QString& file) {
  file_ = file;
  open_ = true;
  const QFileInfo info(file);
  // A file that is not there is never handed to the back end, which would
  // only report an error later.
  player_->setSource(info.isFile() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl());
}

void QtSoundPlayer::play() {
  if (!open_ || player_->source().isEmpty()) return;
  player_->setPosition(0);
  player_->play();
}

void QtSoundPlayer::close() {
  if (!open_) return;
  open_ = false;
  player_->stop();
  player_->setSource(QUrl());
}

// The module's one entry point (screens/sound_module.cpp loads it): a new
// player, owned by the caller.
extern "C" Q_DECL_EXPORT SoundPlayer* PomuNewSoundPlayer() { return new QtSoundPlayer; }
