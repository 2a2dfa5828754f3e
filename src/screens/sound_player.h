#pragma once

#include <QString>

#include <functional>

// The multimedia player a drawing screen plays its sounds through: open a
// file, play it from the start without waiting, close it, and a notice when a
// playback has run to its end. A file that is missing or cannot be played, or
// a machine without sound, simply stays silent.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  virtual void open(const QString& file) = 0;
  // Rewinds to the start and plays.
  virtual void play() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // The file last opened, exactly as given.
  virtual QString fileName() const = 0;
  // Called when a playback has run to its end.
  void setEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }

 protected:
  void reportEnded() {
    if (ended_) ended_();
  }

 private:
  std::function<void()> ended_;
};
