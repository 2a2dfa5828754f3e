#include "dialogs/common/font_picker.h"

#include "dialogs/common/storable_text.h"
#include "engine/prompter.h"

#include <QFont>
#include <QWidget>

bool ChooseStoredFont(Prompter& prompter, StoredFontFields font) {
  FontChoice initial;
  initial.family = font.name;
  initial.bold = font.bold != 0;
  initial.italic = font.italic != 0;
  const std::optional<FontChoice> chosen = prompter.chooseFont(initial);
  if (!chosen) return false;
  if (!AcceptStorableText(prompter, chosen->family)) return false;
  font.name = chosen->family;
  font.bold = chosen->bold ? -1 : 0;
  font.italic = chosen->italic ? -1 : 0;
  return true;
}

void ApplyPreviewFont(QWidget* preview, StoredFontFields font, double pointSize) {
  if (font.name.isEmpty()) font.name = kDefaultFontName;
  QFont shown(font.name);
  shown.setPointSizeF(pointSize);
  shown.setBold(font.bold != 0);
  shown.setItalic(font.italic != 0);
  preview->setFont(shown);
}
