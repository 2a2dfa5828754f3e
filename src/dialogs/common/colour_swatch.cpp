/*
 * Provides a label that shows a stored colour, plus helpers that open the prompter's colour dialog
 * and write the chosen colour back into a swatch.
 */
#include "dialogs/common/colour_swatch.h"

#include "core/stored_colour.h"
#include "dialogs/common/dialog_style.h"
#include "engine/prompter.h"

ColourSwatch::ColourSwatch(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // A new swatch shows colour 0, which paints black.
  setValue(0);
}

void ColourSwatch::setValue(qint32 colour) {
  value_ = colour;
  PaintBox(this, StoredColour(colour));
}

std::optional<qint32> ChooseStoredColour(Prompter& prompter, qint32 initial) {
  const std::optional<quint32> chosen = prompter.chooseColour(static_cast<quint32>(initial));
  if (!chosen) return std::nullopt;
  // Only the low 24 bits are kept, so the returned value never carries a top byte.
  return static_cast<qint32>(*chosen & 0xFFFFFF);
}

bool ChooseSwatchColour(Prompter& prompter, ColourSwatch* swatch) {
  const std::optional<qint32> chosen = ChooseStoredColour(prompter, swatch->value());
  if (!chosen) return false;
  swatch->setValue(*chosen);
  return true;
}
