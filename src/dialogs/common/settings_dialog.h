#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAbstractButton;

// The frame every settings dialog shares: modal, fixed size, centred, no
// minimise or maximise box. It previews the keys of all its controls so that
// Enter never presses a default button nor reaches a box, and it runs the
// handlers a dialog gives for a control getting or leaving the focus and for
// Enter and the arrow keys pressed in it. Closed with the window's X after a
// control was changed, it asks whether to register by pressing its 登録
// button, whose routine asks "設定を登録しますか？"; No closes it unstored.
class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // Where a key sends the focus; nullptr keeps it where it is.
  using FocusTarget = std::function<QWidget*()>;

  SettingsDialog(const QString& caption, QSize clientSize, QWidget* parent = nullptr);

 protected:
  // Call once every control exists: from then on their keys are previewed.
  void previewKeys();

  void onFocusIn(QWidget* control, std::function<void()> handler);
  // Runs when another control of this dialog gets the focus; not when another
  // window (a message box, a drop-down list) comes up, nor when the dialog closes.
  void onLeave(QWidget* control, std::function<void()> handler);
  void onEnter(QWidget* control, FocusTarget target);
  void onUpDown(QWidget* control, FocusTarget up, FocusTarget down);
  // Enter, the down arrow and the up arrow at once, as most boxes move.
  void onEnterDownUp(QWidget* control, FocusTarget forward, FocusTarget back);
  // A grey caption box: whatever gives it the focus ends on target.
  void passFocusOn(QWidget* control, QWidget* target);
  // Runs action on a click, after the focus has left the box being edited, so
  // that its leave checks come first even when the button's key was used.
  void onClick(QAbstractButton* button, std::function<void()> action);
  // onClick for the button that registers (登録): the window's X presses it
  // when a control was changed since the dialog opened.
  void onRegister(QAbstractButton* button, std::function<void()> action);

  // Moves the focus as the keyboard does: a number box then takes type-over.
  static void moveFocus(QWidget* target);

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Handlers {
    std::function<void()> focusIn;
    std::function<void()> leave;
    FocusTarget enter;
    FocusTarget up;
    FocusTarget down;
  };
  Handlers& handlersOf(QWidget* control);
  QWidget* controlOf(QObject* watched) const;
  bool handleKey(QWidget* control, QKeyEvent* key);
  void enterControl(QWidget* control);
  // What the controls hold, to tell whether the dialog was changed.
  QStringList controlState() const;

  QHash<QWidget*, Handlers> handlers_;
  QPointer<QWidget> current_;  // the control the focus last entered
  bool closing_ = false;
  QPointer<QAbstractButton> register_;  // the 登録 button, if the dialog has one
  QStringList openingState_;            // controlState() when first shown
  bool stateTaken_ = false;
};
