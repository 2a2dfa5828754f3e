#pragma once

#include "dialogs/pictures/picture_kinds_dialog.h"

class QTimer;

// The pictures of the drums of screens 4 to 7, and the two strips built from
// them at the display size ("drmwork.bmp", "drmworkh.bmp"). Opened with
// PictureRebuild at -1 it rebuilds the strips by itself 100 ms after it
// opens and closes: the start-up and the factory settings use it so.
class GMSET02 final : public PictureKindsDialog {
  Q_OBJECT

 public:
  GMSET02(ProgramContext& ctx, QWidget* parent = nullptr);

  QTimer* ENDTM = nullptr;
  // True when the last build wrote both strips into place.
  bool stripsSaved() const { return stripsSaved_; }

 protected:
  std::array<QString, 12>& picturePaths() override { return ctx_.env.DrumPicture; }
  QSize stretchTarget() const override;
  QString madePicturePath(int kind) const override;
  void recordPictureSize(int kind, QSize pixels) override;
  bool chooseAfterRefusedClick() const override { return true; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Builds both strips into temporary files and, unless the operator
  // declined a build that lacked pictures, puts them in place. False when
  // declined: nothing was written.
  bool buildDrumStrips();
  void registerSettings();
  void rebuildAutomatically();
  void askForSetup();

  bool stripsSaved_ = false;
};
