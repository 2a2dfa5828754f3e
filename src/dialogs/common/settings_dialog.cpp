#include "dialogs/common/settings_dialog.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

SettingsDialog::SettingsDialog(const QString& caption, QSize clientSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(caption);
  setModal(true);
  setFixedSize(clientSize);
}

void SettingsDialog::previewKeys() {
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

SettingsDialog::Handlers& SettingsDialog::handlersOf(QWidget* control) {
  return handlers_[control];
}

void SettingsDialog::onFocusIn(QWidget* control, std::function<void()> handler) {
  handlersOf(control).focusIn = std::move(handler);
}

void SettingsDialog::onLeave(QWidget* control, std::function<void()> handler) {
  handlersOf(control).leave = std::move(handler);
}

void SettingsDialog::onEnter(QWidget* control, FocusTarget target) {
  handlersOf(control).enter = std::move(target);
}

void SettingsDialog::onUpDown(QWidget* control, FocusTarget up, FocusTarget down) {
  Handlers& h = handlersOf(control);
  h.up = std::move(up);
  h.down = std::move(down);
}

void SettingsDialog::onEnterDownUp(QWidget* control, FocusTarget forward, FocusTarget back) {
  Handlers& h = handlersOf(control);
  h.enter = forward;
  h.down = std::move(forward);
  h.up = std::move(back);
}

void SettingsDialog::passFocusOn(QWidget* control, QWidget* target) {
  control->setFocusPolicy(Qt::StrongFocus);
  QPointer<QWidget> guarded(target);
  onFocusIn(control, [guarded] {
    if (guarded) guarded->setFocus(Qt::OtherFocusReason);
  });
}

void SettingsDialog::onClick(QAbstractButton* button, std::function<void()> action) {
  connect(button, &QAbstractButton::clicked, this, [button, action = std::move(action)] {
    if (!button->hasFocus()) button->setFocus(Qt::ShortcutFocusReason);
    // The leave check of the box may have said no and closed nothing; the
    // button still acts, as it would after a click with the mouse.
    action();
  });
}

void SettingsDialog::onRegister(QAbstractButton* button, std::function<void()> action) {
  register_ = button;
  onClick(button, std::move(action));
}

QStringList SettingsDialog::controlState() const {
  // Boxes, lists, ticks, bars and number boxes by their values, and colour
  // swatches by their colour; captions and hints change by themselves.
  QStringList state;
  for (const QWidget* child : findChildren<QWidget*>()) {
    if (const auto* box = qobject_cast<const QLineEdit*>(child)) {
      if (!qobject_cast<const QComboBox*>(box->parentWidget()) &&
          !qobject_cast<const QAbstractSpinBox*>(box->parentWidget()))
        state << box->text();
    } else if (const auto* list = qobject_cast<const QComboBox*>(child)) {
      state << list->currentText();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(child)) {
      if (button->isCheckable()) state << QString::number(button->isChecked());
    } else if (const auto* bar = qobject_cast<const QAbstractSlider*>(child)) {
      state << QString::number(bar->value());
    } else if (const auto* number = qobject_cast<const QAbstractSpinBox*>(child)) {
      state << number->text();
    } else if (const auto* label = qobject_cast<const QLabel*>(child);
               label && label->autoFillBackground()) {
      state << label->palette().color(QPalette::Window).name();
    }
  }
  return state;
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
  if (!closing_ && register_ && register_->isEnabled() && stateTaken_ &&
      controlState() != openingState_) {
    // Asked as 登録 asks. Yes registers (and the dialog closes as after
    // 登録); No, or a refusal the dialog has told, closes it unstored.
    register_->click();
    if (!isVisible()) {
      event->accept();
      return;
    }
  }
  QDialog::closeEvent(event);
}

void SettingsDialog::moveFocus(QWidget* target) {
  if (target && target->isEnabled()) target->setFocus(Qt::TabFocusReason);
}

void SettingsDialog::showEvent(QShowEvent* event) {
  closing_ = false;
  // The form's name finds its help page (F1).
  if (objectName().isEmpty()) setObjectName(QString::fromLatin1(metaObject()->className()));
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QRect area = owner      ? owner->frameGeometry()
                     : screen() ? screen()->availableGeometry()
                                : QRect(0, 0, 1024, 768);
  move(area.center() - rect().center());
  QDialog::showEvent(event);
  if (!stateTaken_) {
    stateTaken_ = true;
    openingState_ = controlState();
  }
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
  // Neither Enter (default button) nor Escape (closing unasked) does anything
  // at the level of the dialog.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: QDialog::keyPressEvent(event);
  }
}

void SettingsDialog::done(int result) {
  closing_ = true;
  QDialog::done(result);
}

QWidget* SettingsDialog::controlOf(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return nullptr;
  // The edit box inside an editable drop-down list speaks for the list.
  if (auto* combo = qobject_cast<QComboBox*>(widget->parentWidget());
      combo && combo->lineEdit() == widget)
    return combo;
  return widget;
}

bool SettingsDialog::handleKey(QWidget* control, QKeyEvent* key) {
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const auto found = handlers_.constFind(control);
  const Handlers* h = found == handlers_.cend() ? nullptr : &*found;
  if (enter) {
    if (h && h->enter) {
      moveFocus(h->enter());
    } else if (auto* button = qobject_cast<QAbstractButton*>(control);
               button && button->isEnabled() && !button->isCheckable()) {
      button->click();
    }
    return true;  // swallowed: no beep, no default button, nothing typed
  }
  if (h && key->key() == Qt::Key_Down && h->down) {
    moveFocus(h->down());
    return true;
  }
  if (h && key->key() == Qt::Key_Up && h->up) {
    moveFocus(h->up());
    return true;
  }
  return false;
}

void SettingsDialog::enterControl(QWidget* control) {
  // A box is left when another control of this dialog gets the focus, not
  // when a message box or a drop-down list comes up over it; coming back from
  // those is no new entry either, so a remembered text stays what it was.
  if (control == current_ || closing_ || control->window() != this) return;
  QPointer<QWidget> left = current_;
  current_ = control;
  if (left) {
    const auto found = handlers_.constFind(left);
    if (found != handlers_.cend() && found->leave) found->leave();
  }
  if (current_ != control) return;  // the leave check sent the focus elsewhere
  const auto found = handlers_.constFind(control);
  if (found != handlers_.cend() && found->focusIn) found->focusIn();
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  QWidget* control = controlOf(watched);
  if (!control) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (handleKey(control, static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::FocusIn:
      if (watched == control) enterControl(control);
      break;
    default: break;
  }
  return QDialog::eventFilter(watched, event);
}
