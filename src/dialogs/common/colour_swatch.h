#pragma once

#include <QLabel>
#include <QtGlobal>

#include <optional>

class Prompter;

// A bordered box painted in a stored colour (0x00BBGGRR), the way the
// settings dialogs show a colour they edit.
class ColourSwatch : public QLabel {
  Q_OBJECT

 public:
  explicit ColourSwatch(QWidget* parent = nullptr);

  void setValue(qint32 colour);
  qint32 value() const { return value_; }

 private:
  qint32 value_ = 0;
};

// Opens the colour dialog on a stored colour; the chosen colour, or nothing
// when the operator cancelled.
std::optional<qint32> ChooseStoredColour(Prompter& prompter, qint32 initial);

// The colour button of a swatch: opens the colour dialog on the swatch's
// colour; a chosen colour is painted at once, a cancel changes nothing.
// True when the swatch took a colour.
bool ChooseSwatchColour(Prompter& prompter, ColourSwatch* swatch);
