#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>

class QLabel;
class QScrollBar;
class QWidget;

// A horizontal scroll bar with the label beside it that shows its value. The
// label, not the bar, holds the value the dialog stores: a stored value the
// bar cannot reach is shown as it is, the bar stays where it was, and a
// register without touching the bar keeps the value.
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

  QScrollBar* bar = nullptr;
  QLabel* label = nullptr;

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
