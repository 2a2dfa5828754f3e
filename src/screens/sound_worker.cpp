#include "screens/sound_worker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <mutex>
#include <vector>

namespace {

using SoundClock = std::chrono::steady_clock;

// What the window's thread wants of the back end. Only the latest counts: a
// sound thread that was held up never works through a queue of old commands.
struct SoundWant {
  QString file;
  bool open = false;
  // Counts the opens: a file opened again is a new session.
  quint64 session = 0;
  // Counts the plays, with the session each was asked for and when.
  quint64 plays = 0;
  quint64 playSession = 0;
  SoundClock::time_point playAsked;
  // The player is gone: close the back end and end the thread.
  bool ending = false;
};

// The only event either side posts to the other. It carries nothing: what
// it is about is read under the lock, where the hand-over of every value is
// plain to see (and to ThreadSanitizer, which does not see inside Qt).
void PostNotice(QObject* receiver) {
  QCoreApplication::postEvent(receiver, new QEvent(QEvent::User));
}

}  // namespace

// The want handed from the window's thread to the sound thread, and the end
// notices handed back, under the lock.
struct SoundWish {
  std::mutex mutex;
  SoundWant want;
  // An apply() is already on its way to the sound thread.
  bool applyQueued = false;
  // Where end notices go; null once the player is gone.
  QObject* home = nullptr;
  // The session whose playback ran to its end last.
  quint64 endedSession = 0;
};

// The player's side on the window's thread: takes the end notices.
class SoundHome final : public QObject {
 public:
  explicit SoundHome(SoundWorkerPlayer& player) : player_(player) {}

 protected:
  void customEvent(QEvent*) override { player_.takeEndNotice(); }

 private:
  SoundWorkerPlayer& player_;
};

// The sound thread's side: owns the back end and applies the wishes.
class SoundThreadSide final : public QObject {
 public:
  SoundThreadSide(std::shared_ptr<SoundWish> wish, SoundWorkerPlayer::BackEndMaker make)
      : wish_(std::move(wish)), make_(std::move(make)) {}

 protected:
  void customEvent(QEvent*) override { apply(); }

 private:
  void apply() {
    SoundWant w;
    {
      const std::lock_guard lock(wish_->mutex);
      w = wish_->want;
      wish_->applyQueued = false;
    }
    if (w.ending) {
      backEnd_.reset();
      deleteLater();  // once the thread has ended
      thread()->quit();
      return;
    }
    if (!backEnd_) {
      backEnd_ = make_();
      backEnd_->setEndedHandler([this] { tellEnded(); });
    }
    if (open_ && (!w.open || w.session != session_)) {
      open_ = false;
      backEnd_->close();
    }
    if (w.open && !open_) {
      session_ = w.session;
      open_ = true;
      backEnd_->open(w.file);
    }
    if (open_ && w.plays != plays_ && w.playSession == session_) {
      plays_ = w.plays;
      // The open above may itself have taken long: the limit is checked last.
      if (SoundClock::now() - w.playAsked <= kSoundStartLimit) backEnd_->play();
    }
  }

  // On the sound thread, from the back end.
  void tellEnded() {
    const std::lock_guard lock(wish_->mutex);
    if (!wish_->home) return;
    wish_->endedSession = session_;
    PostNotice(wish_->home);
  }

  std::shared_ptr<SoundWish> wish_;
  SoundWorkerPlayer::BackEndMaker make_;
  std::unique_ptr<SoundPlayer> backEnd_;
  quint64 session_ = 0;
  quint64 plays_ = 0;
  bool open_ = false;
};

namespace {

// Every sound thread not yet deleted. Reached through a pointer that is never
// freed: at the end of the process a thread still held by its back end is
// still listed, not a leak and never destroyed while it runs.
struct SoundThreads {
  std::mutex mutex;
  std::vector<QThread*> threads;

  // Deletes the threads that have ended.
  void reap() {
    const std::lock_guard lock(mutex);
    std::erase_if(threads, [](QThread* thread) {
      if (!thread->isFinished()) return false;
      thread->wait();  // returns at once: it has ended
      delete thread;
      return true;
    });
  }
};

SoundThreads& AllSoundThreads() {
  static auto* threads = new SoundThreads;
  return *threads;
}

void FinishSoundThreadsAtExit() { FinishSoundThreads(std::chrono::milliseconds(1000)); }

}  // namespace

bool FinishSoundThreads(std::chrono::milliseconds limit) {
  SoundThreads& all = AllSoundThreads();
  const QDeadlineTimer deadline(limit);
  {
    const std::lock_guard lock(all.mutex);
    for (QThread* thread : all.threads) thread->wait(deadline);
  }
  all.reap();
  const std::lock_guard lock(all.mutex);
  return all.threads.empty();
}

SoundWorkerPlayer::SoundWorkerPlayer(BackEndMaker makeBackEnd)
    : wish_(std::make_shared<SoundWish>()), home_(std::make_unique<SoundHome>(*this)) {
  SoundThreads& all = AllSoundThreads();
  all.reap();
  wish_->home = home_.get();
  auto* thread = new QThread;
  thread->setObjectName(QStringLiteral("pomurika sound"));
  side_ = new SoundThreadSide(wish_, std::move(makeBackEnd));
  side_->moveToThread(thread);
  static const bool finishedAtExit = [] {
    qAddPostRoutine(FinishSoundThreadsAtExit);
    return true;
  }();
  (void)finishedAtExit;
  {
    const std::lock_guard lock(all.mutex);
    all.threads.push_back(thread);
  }
  thread->start();
  send();  // makes the back end
}

SoundWorkerPlayer::~SoundWorkerPlayer() {
  {
    const std::lock_guard lock(wish_->mutex);
    wish_->home = nullptr;
    wish_->want.ending = true;
  }
  send();
  // Notices already posted to home go with it.
  home_.reset();
}

void SoundWorkerPlayer::open(const QString& file) {
  file_ = file;
  open_ = true;
  ++session_;
  {
    const std::lock_guard lock(wish_->mutex);
    wish_->want.file = file;
    wish_->want.open = true;
    wish_->want.session = session_;
  }
  send();
}

void SoundWorkerPlayer::play() {
  if (!open_) return;
  {
    const std::lock_guard lock(wish_->mutex);
    ++wish_->want.plays;
    wish_->want.playSession = session_;
    wish_->want.playAsked = SoundClock::now();
  }
  send();
}

void SoundWorkerPlayer::close() {
  if (!open_) return;
  open_ = false;
  {
    const std::lock_guard lock(wish_->mutex);
    wish_->want.open = false;
  }
  send();
}

void SoundWorkerPlayer::send() {
  const std::lock_guard lock(wish_->mutex);
  if (wish_->applyQueued) return;
  wish_->applyQueued = true;
  // side_ lives until it has applied the ending, which is the last wish sent.
  PostNotice(side_);
}

void SoundWorkerPlayer::takeEndNotice() {
  quint64 session = 0;
  {
    const std::lock_guard lock(wish_->mutex);
    session = wish_->endedSession;
  }
  // A notice from a sound closed since is not this one's end.
  if (open_ && session == session_) reportEnded();
}
