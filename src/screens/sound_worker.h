#pragma once

#include "screens/sound_player.h"

#include <chrono>
#include <functional>
#include <memory>

struct SoundWish;
class SoundHome;
class SoundThreadSide;

// A player whose back end lives on a thread of its own. The audio back end
// can block for good (an audio server that stops answering, a lock left by a
// killed program), and a drawing screen in front of an audience must never
// wait for it: the window's thread only notes what it wants (this file open,
// played from the start, closed) and goes on. The sound thread applies the
// latest wish whenever it is free; a playback it cannot start within
// kSoundStartLimit of the request is skipped, so a draw loses its sound and
// nothing else, and a back end that comes free late never plays an old
// draw's sound.
class SoundWorkerPlayer final : public SoundPlayer {
 public:
  using BackEndMaker = std::function<std::unique_ptr<SoundPlayer>()>;

  // makeBackEnd is called on the sound thread, where the back end is then
  // used and destroyed. It is made at once, so that loading the audio
  // libraries happens while the screen opens rather than at the first sound.
  explicit SoundWorkerPlayer(BackEndMaker makeBackEnd);
  // Returns at once: the sound thread closes the back end and ends when it
  // is free.
  ~SoundWorkerPlayer() override;
  SoundWorkerPlayer(const SoundWorkerPlayer&) = delete;
  SoundWorkerPlayer& operator=(const SoundWorkerPlayer&) = delete;

  void open(const QString& file) override;
  void play() override;
  void close() override;
  bool isOpen() const override { return open_; }
  QString fileName() const override { return file_; }

 private:
  friend class SoundHome;
  void send();
  // On the window's thread: a playback has ended on the sound thread.
  void takeEndNotice();

  std::shared_ptr<SoundWish> wish_;
  SoundThreadSide* side_ = nullptr;
  // Receives the end notices of the sound thread on the window's thread.
  std::unique_ptr<SoundHome> home_;
  QString file_;
  bool open_ = false;
  quint64 session_ = 0;
};

// How late a playback may start before it is skipped.
inline constexpr std::chrono::milliseconds kSoundStartLimit{1500};

// Lets the sound threads of players already destroyed end, waiting at most
// limit for all of them together; true when none is left. A thread still
// held inside its back end is left running to the end of the process: it is
// never destroyed under its feet. Called by itself when the application
// object goes.
bool FinishSoundThreads(std::chrono::milliseconds limit);
