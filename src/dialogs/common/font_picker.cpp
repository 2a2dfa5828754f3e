#include "dialogs/common/font_picker.h"

#include "dialogs/common/storable_text.h"
#include "engine/prompter.h"

#include <QFont>
#include <QFontInfo>
#include <QWidget>

QString InstalledFace(const QString& storedName) {
  // The stored faces of other systems ("ＭＳ ゴシック") are shown through
  // substitutes; the font dialog lists only installed faces and, given a name
  // it does not list, opens on the first one it has.
  return QFontInfo(QFont(storedName.isEmpty() ? kDefaultFontName : storedName)).family();
}

bool ChooseStoredFont(Prompter& prompter, StoredFontFields font) {
  FontChoice initial;
  initial.family = InstalledFace(font.name);
  initial.bold = font.bold != 0;
  initial.italic = font.italic != 0;
  const std::optional<FontChoice> chosen = prompter.chooseFont(initial);
  if (!chosen) return false;
  // The face shown for the stored name was kept: the stored name stays, so
  // that the settings read the same on a system that has the face itself.
  const bool sameFace = chosen->family == initial.family;
  if (!sameFace && !AcceptStorableText(prompter, chosen->family)) return false;
  if (sameFace && font.name.isEmpty()) font.name = kDefaultFontName;
  if (!sameFace) font.name = chosen->family;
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
