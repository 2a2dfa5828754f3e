#pragma once

#include "dialogs/common/font_picker.h"

#include <QLabel>
#include <QString>
#include <QtGlobal>

// A small picture of how a drawing screen shows a name: a sunken panel in the
// background colour with a sample name centred on it in the text colour and
// the stored font. The colours are stored ones (0x00BBGGRR).
class ScreenPreview : public QLabel {
  Q_OBJECT

 public:
  ScreenPreview(const QString& sampleText, double pointSize, QWidget* parent);

  void setBack(qint32 colour);
  void setFore(qint32 colour);
  qint32 back() const { return back_; }
  qint32 fore() const { return fore_; }
  // Shows the sample in the stored font; an empty face becomes the Gothic
  // face in the field as well (ApplyPreviewFont).
  void showFont(StoredFontFields font);

  // The sample name; it lets the mouse through, so the panel's tool tip shows
  // wherever the pointer rests.
  QLabel* sample = nullptr;

 private:
  double pointSize_;
  qint32 back_ = 0;
  qint32 fore_ = 0;
};
