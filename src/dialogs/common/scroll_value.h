#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>

class QLabel;
class QScrollBar;
class QSpinBox;
class QWidget;

// A horizontal scroll bar with the label beside it that shows its value. The
// label, not the bar, holds the value the dialog stores: a stored value the
// bar cannot reach is shown as it is, the bar stays where it was, and a
// register without touching the bar keeps the value.
// The value can also be typed: a number box lies over the label, with the
// value's unit, and moves the bar as the number is typed (a number outside
// the bar's range is not taken).
class ScrollValue : public QObject {
  Q_OBJECT

 public:
  // How the label shows a value.
  using TextOf = std::function<QString(int)>;

  ScrollValue(QWidget* parent, int minimum, int maximum, int largeStep, TextOf text);

  // Shows a stored value; the bar moves to it only when it lies in the range.
  void show(int stored);
  // The value the label shows.
  int shown() const { return shown_; }
  // Runs after the bar was moved by the operator (or by setValue on the bar).
  void onMoved(std::function<void(int)> handler) { moved_ = std::move(handler); }
  // The unit the typed value shows around it, e.g. suffix " 秒" or " %".
  void setUnit(const QString& suffix, const QString& prefix = {});

  QScrollBar* bar = nullptr;
  QLabel* label = nullptr;
  QSpinBox* box = nullptr;  // the value typed, over the label

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showValue(int value);

  TextOf text_;
  int shown_ = 0;
  std::function<void(int)> moved_;
};

// The bordered, centred value label beside a scroll bar, for values a dialog
// shows the same way without a bar of their own.
QLabel* MakeValueLabel(QWidget* parent);

// The value through a number mask, right-aligned in width characters:
// MaskedText("##0", 3) shows 5 as "  5".
ScrollValue::TextOf MaskedText(QStringView mask, int width);
// An interval in hundredths of a second, as "( 20/100 秒)".
QString HundredthsText(int value);
// The unit of HundredthsText for a ScrollValue's typed value.
void ShowHundredthsUnit(ScrollValue& value);
