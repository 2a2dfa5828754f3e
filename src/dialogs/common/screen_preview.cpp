/*
 * The outer label paints the background, while the sample label fills it through a layout without
 * margins. The sample carries the text colour in its palette and the font at the point size fixed
 * at construction.
 */
#include "dialogs/common/screen_preview.h"

#include "core/stored_colour.h"
#include "dialogs/common/dialog_style.h"

#include <QPalette>
#include <QVBoxLayout>

ScreenPreview::ScreenPreview(const QString& sampleText, double pointSize, QWidget* parent)
    : QLabel(parent), pointSize_(pointSize) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  sample = new QLabel(sampleText, this);
  sample->setAlignment(Qt::AlignCenter);
  sample->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sample);
  // The preview starts as white text on black until the dialog shows its stored colours.
  setBack(0);
  setFore(0xFFFFFF);
}

void ScreenPreview::setBack(qint32 colour) {
  back_ = colour;
  PaintBox(this, StoredColour(colour));
}

void ScreenPreview::setFore(qint32 colour) {
  fore_ = colour;
  QPalette palette = sample->palette();
  palette.setColor(QPalette::WindowText, StoredColour(colour));
  sample->setPalette(palette);
}

void ScreenPreview::showFont(StoredFontFields font) { ApplyPreviewFont(sample, font, pointSize_); }
