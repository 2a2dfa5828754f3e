#pragma once

#include "dialogs/pictures/picture_kinds_dialog.h"

// The pictures screen 3 shows in its boxes, and how much each is scaled to
// fit a box of the grid that BoxCount chooses.
class GMSET01 final : public PictureKindsDialog {
  Q_OBJECT

 public:
  GMSET01(ProgramContext& ctx, QWidget* parent = nullptr);

 protected:
  std::array<QString, 12>& picturePaths() override { return ctx_.env.Screen3Picture; }
  QSize stretchTarget() const override;
  QString madePicturePath(int kind) const override;
  void recordPictureSize(int kind, QSize pixels) override;
};
