// A sound module whose back end blocks for good at one chosen step, as an
// audio server that stops answering does (a lock that is never released).
// The test loads it through the same seam as the real module and chooses the
// step through the functions below; in a copy of the program (renamed to
// pomurika_sound.so beside it) POMU_BLOCK_SOUND_AT chooses it.
#include "screens/sound_player.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

// 0: making the player, 1: open, 2: play, 3: close; any other: never.
std::atomic<int> blockingStep{[] {
  const char* step = std::getenv("POMU_BLOCK_SOUND_AT");
  return step ? std::atoi(step) : -1;
}()};
std::atomic<int> heldCalls{0};

void MayBlockAt(int step) {
  if (step != blockingStep.load()) return;
  ++heldCalls;
  for (;;) ::pause();
}

class BlockingSoundPlayer final : public SoundPlayer {
 public:
  void open(const QString& file) override {
    MayBlockAt(1);
    file_ = file;
    open_ = true;
  }
  void play() override { MayBlockAt(2); }
  void close() override {
    MayBlockAt(3);
    open_ = false;
  }
  bool isOpen() const override { return open_; }
  QString fileName() const override { return file_; }

 private:
  QString file_;
  bool open_ = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) SoundPlayer* PomuNewSoundPlayer() {
  MayBlockAt(0);
  return new BlockingSoundPlayer;
}

extern "C" __attribute__((visibility("default"))) void PomuBlockSoundAt(int step) {
  blockingStep = step;
}

// How many calls are held for good so far.
extern "C" __attribute__((visibility("default"))) int PomuHeldSoundCalls() { return heldCalls; }
