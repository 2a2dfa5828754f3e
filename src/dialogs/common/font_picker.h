#pragma once

#include <QString>
#include <QtGlobal>

class Prompter;
class QWidget;

// A font as the settings store it: a face name and two flags (-1 true, 0 false).
struct StoredFontFields {
  QString& name;
  qint16& bold;
  qint16& italic;
};

// The installed face that stands for a stored face name on this system.
QString InstalledFace(const QString& storedName);

// The font button of a preview: opens the font dialog on the stored font (the
// installed face that shows it, its weight and slant). On OK the face, bold
// and italic go into the fields at once; the face that stands for the stored
// name keeps the stored name; a face the settings file cannot hold is
// refused with its message. A cancel changes nothing. True when the fields
// took a font.
bool ChooseStoredFont(Prompter& prompter, StoredFontFields font);

// Shows a preview's text in the stored font at pointSize. An empty face
// means the program's Gothic face, which the field then takes, so that what
// is saved matches what is shown.
void ApplyPreviewFont(QWidget* preview, StoredFontFields font, double pointSize);

inline const QString kDefaultFontName = QStringLiteral("ＭＳ ゴシック");
