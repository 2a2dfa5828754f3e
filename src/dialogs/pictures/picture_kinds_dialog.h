#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <QSize>
#include <QString>

#include <array>

class PictureGrid;
class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;

// What the two picture dialogs (screen 3's boxes, the drums of screens 4-7)
// share: a picture per kind chosen in a grid of twelve frames, each under the
// kind's name; the details of the selected one and its scale against what it
// will fill; "名前から作成(&N)", which gives the selected kind back the picture
// the program makes from its name; and "登録(&U)".
class PictureKindsDialog : public SettingsDialog {
  Q_OBJECT

 public:
  PictureGrid* grid = nullptr;
  QLineEdit* TX1 = nullptr;
  QLabel* LB1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  std::array<QLabel*, 6> LNM{};  // LNM1 .. LNM6
  QAbstractButton* CmdUp = nullptr;
  QAbstractButton* CmdMade = nullptr;

  int selectedPicture() const { return selected_; }

 protected:
  PictureKindsDialog(ProgramContext& ctx, const QString& caption, QWidget* parent);

  // The stored picture path of each kind.
  virtual std::array<QString, 12>& picturePaths() = 0;
  // What a picture is stretched to: its frames have these proportions and the
  // stretch factors divide by it.
  virtual QSize stretchTarget() const = 0;
  // The stored path that stands for kind's made picture: the file name of the
  // picture the program comes with for that place, in the program folder.
  virtual QString madePicturePath(int kind) const = 0;
  // Stores the measured size of kind's picture in the record.
  virtual void recordPictureSize(int kind, QSize pixels) = 0;
  // Whether a double click after a refused click still chooses a file, for
  // the frame selected before.
  virtual bool chooseAfterRefusedClick() const { return false; }

  // Builds the controls and loads the pictures; LB1 shows text.
  void load(const QString& sizeText);
  // The count of kinds whose pictures can be selected.
  int boxCount() const { return ctx_.env.KindCount; }

  EditSession session_;
  ProgramContext& ctx_;

 private:
  void buildControls();
  bool selectFrame(int index);
  void chooseFile(int index);
  void useMadePicture(int index);
  // Shows kind's picture in its frame; false when its file cannot be read.
  bool loadFrame(int kind);
  void showPictureInfo(int index);

  int selected_ = 0;
};

// A measured size as a 16-bit field holds it: a value beyond 32767 is stored
// as 32767 rather than wrapped into a negative one.
qint16 StoredPixels(qint64 value);

// " 1024 × 768 dot": the size labels of both dialogs.
QString DotSizeText(QSize size);
