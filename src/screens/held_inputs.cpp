#include "screens/held_inputs.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

HeldInputs::HeldInputs() : QObject(QCoreApplication::instance()) {
  QCoreApplication::instance()->installEventFilter(this);
}

HeldInputs& HeldInputs::watch() {
  // Owned by the application object, which removes it with itself.
  static HeldInputs* tracker = new HeldInputs;
  return *tracker;
}

bool HeldInputs::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: keyEvent(event); break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: mouseEvent(event); break;
    case QEvent::ApplicationDeactivate:
      // The releases go to another program now: a key let go there must not
      // stay down here.
      keys_.clear();
      buttonsDown_ = 0;
      break;
    default: break;
  }
  return false;
}

void HeldInputs::keyEvent(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  KeyState& state = keys_[key->key()];
  const quint64 at = key->timestamp();
  if (event->type() == QEvent::KeyRelease) {
    state.down = false;
    state.releasedAt = at;
    state.press = nullptr;
    return;
  }
  // The same press seen again on its way from a child to its parent.
  if (state.down && state.press == event && state.pressedAt == at) return;
  const bool pairedWithRelease = !state.down && state.releasedAt != 0 && at >= state.releasedAt &&
                                 at - state.releasedAt <= kRepeatPairMs;
  state.repeating = state.down || key->isAutoRepeat() || pairedWithRelease;
  state.down = true;
  state.press = event;
  state.pressedAt = at;
}

void HeldInputs::mouseEvent(const QEvent* event) {
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  const int button = static_cast<int>(mouse->button());
  if (event->type() == QEvent::MouseButtonRelease) {
    buttonsDown_ &= ~button;
    return;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    // A double click stands for a second press that the window system may
    // also have delivered as a press of its own: it never counts as a new one
    // while that press holds the button down.
    if (lastDoubleClick_ != event) lastDoubleClickRepeats_ = (buttonsDown_ & button) != 0;
    lastDoubleClick_ = event;
    buttonsDown_ |= button;
    return;
  }
  // A mouse has no repeat: a press always puts its button down, even where
  // the release went to a window that has gone since.
  buttonsDown_ |= button;
}

bool HeldInputs::isRepeat(const QEvent* event) const {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      const auto state = keys_.constFind(key->key());
      return key->isAutoRepeat() || (state != keys_.cend() && state->repeating);
    }
    case QEvent::MouseButtonDblClick: return lastDoubleClick_ == event && lastDoubleClickRepeats_;
    default: return false;
  }
}
