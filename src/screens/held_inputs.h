#pragma once

#include <QHash>
#include <QObject>

class QEvent;

// Which keys and mouse buttons are down, for the whole program. A drawing
// screen acts on a press only when it puts a key or button down, never on a
// press of one that is already down: the repeats of a held Enter must not
// start a draw after the first press dismissed the result or started one.
// The window system's own repeat flag cannot be relied on (under X, Qt marks
// only a few of the repeated presses), so the tracker follows every press and
// release that reaches any window of the program, and takes a release
// followed by a press of the same key at the same moment for the window
// system's repeat that it is.
class HeldInputs final : public QObject {
 public:
  // The tracker of the running program, watching every window from its first
  // use on (the menu wiring asks for it at start-up, so that a key held when
  // a screen opens is known to be down).
  static HeldInputs& watch();

  // True for a key press, mouse press or double click whose key or button was
  // already down before it: a repeat, or the second press of a double click.
  bool isRepeat(const QEvent* event) const;

  // A release followed this soon (by the events' own times, in ms) by a press
  // of the same key is the window system's repeat, not a new press.
  static constexpr quint64 kRepeatPairMs = 10;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HeldInputs();

  struct KeyState {
    bool down = false;
    bool repeating = false;  // the last press found the key already down
    quint64 releasedAt = 0;  // the time of the last release, 0: none known
    // The press that put the key down, seen again while it passes from a
    // child widget to its parent: the same event, not a repeat.
    const QEvent* press = nullptr;
    quint64 pressedAt = 0;
  };
  void keyEvent(const QEvent* event);
  void mouseEvent(const QEvent* event);

  QHash<int, KeyState> keys_;
  // The buttons down, and those whose last press came as a double click's
  // second press.
  int buttonsDown_ = 0;
  const QEvent* lastDoubleClick_ = nullptr;
  bool lastDoubleClickRepeats_ = false;
};
