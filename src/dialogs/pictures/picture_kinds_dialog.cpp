/*
 * Builds and runs the picture chooser shared by the screen-picture dialogs: a read-only kind
 * count, the grid of twelve frames, a details box and two buttons. Derived dialogs supply the
 * stored paths, the target size, the made-picture path and where a picture's size is recorded;
 * this code calls them on load, on each click or double click, and on 名前から作成. Paths flow from
 * picturePaths into the frames through loadFrame, and the selected frame's size flows through
 * showPictureInfo into the details and recordPictureSize. The double-click and 名前から作成 actions act
 * on selected_, and 登録 is only placed here, its action left to the derived dialog.
 */
#include "dialogs/pictures/picture_kinds_dialog.h"

#include "core/kind_pictures.h"
#include "core/picture_files.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/storable_text.h"
#include "dialogs/common/value_format.h"
#include "dialogs/pictures/picture_grid.h"
#include "engine/file_filter.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

const QString kPictureFilter =
    QStringLiteral("画像ﾌｧｲﾙ(BMP/GIF/JPG)|*.BMP;*.GIF;*.JPG|すべてのファイル(*.*)|*.*");

// Every detail label is 22 pixels high.
QLabel* DetailLabel(const QString& text, QGroupBox* frame, int x, int y, int width) {
  auto* label = new QLabel(text, frame);
  Place(label, x, y, width, 22);
  return label;
}

// A sunken value field, empty until showPictureInfo fills it.
QLabel* ValueLabel(QGroupBox* frame, int x, int y, int width) {
  auto* label = DetailLabel({}, frame, x, y, width);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setFont(BoxFont());
  return label;
}

// "####" in four characters, right-aligned, as the sizes line up.
QString PixelText(int pixels) { return FormatValue(pixels, u"####").rightJustified(4); }

}  // namespace

// Clamped into the 16-bit field: a negative value gives 0 and 40000 gives 32767.
qint16 StoredPixels(qint64 value) {
  return static_cast<qint16>(std::clamp<qint64>(value, 0, 32767));
}

// For example 1920 by 1080 gives " 1920 × 1080 dot".
QString DotSizeText(QSize size) {
  return QStringLiteral(" %1 × %2 dot").arg(size.width()).arg(size.height());
}

PictureKindsDialog::PictureKindsDialog(ProgramContext& ctx, const QString& caption, QWidget* parent)
    : SettingsDialog(caption, QSize(716, 476), parent), session_(ctx), ctx_(session_.ctx()) {
  buildControls();
}

void PictureKindsDialog::buildControls() {
  auto* countCaption = MakeCaptionBox(QStringLiteral("種類数"), this);
  Place(countCaption, 16, 12, 72, 26);
  TX1 = new QLineEdit(this);
  TX1->setAlignment(Qt::AlignCenter);
  TX1->setFont(BoxFont());
  LockBox(TX1, true);
  TX1->setToolTip(
      QStringLiteral("絵柄の数と同一になります。途中で変えた場合は再度、確率設定をしてください。"));
  Place(TX1, 88, 12, 56, 26);
  passFocusOn(countCaption, TX1);
  auto* sizeCaption = new QLabel(QStringLiteral("表示画像サイズ"), this);
  Place(sizeCaption, 180, 12, 110, 26);
  LB1 = new QLabel(this);
  LB1->setFont(BoxFont());
  Place(LB1, 290, 12, 200, 26);

  grid = new PictureGrid(this);
  grid->move(16, 48);
  connect(grid, &PictureGrid::frameClicked, this, [this](int i) { selectFrame(i); });
  // A double click past the kinds in use reaches the file chooser only when the derived dialog
  // allows it, and then for the frame selected before.
  connect(grid, &PictureGrid::frameDoubleClicked, this, [this](int i) {
    // The click before the double click has selected the frame, or refused it.
    if (i < boxCount() || chooseAfterRefusedClick()) chooseFile(selected_);
  });

  Frame1 = new QGroupBox(QStringLiteral("画像データ"), this);
  Place(Frame1, 16, 348, 560, 116);
  DetailLabel(QStringLiteral("絵柄をダブルクリックするとファイル指定できます。"), Frame1, 12, 20,
              400);
  DetailLabel(QStringLiteral("No"), Frame1, 12, 48, 40);
  LNM[0] = ValueLabel(Frame1, 56, 48, 40);
  DetailLabel(QStringLiteral("ﾌｧｲﾙ名"), Frame1, 108, 48, 56);
  LNM[1] = ValueLabel(Frame1, 164, 48, 384);
  DetailLabel(QStringLiteral("サイズ"), Frame1, 12, 80, 52);
  DetailLabel(QStringLiteral("幅"), Frame1, 68, 80, 20);
  LNM[2] = ValueLabel(Frame1, 90, 80, 52);
  DetailLabel(QStringLiteral("高"), Frame1, 150, 80, 20);
  LNM[3] = ValueLabel(Frame1, 172, 80, 52);
  DetailLabel(QStringLiteral("伸縮率"), Frame1, 260, 80, 52);
  DetailLabel(QStringLiteral("横"), Frame1, 316, 80, 20);
  LNM[4] = ValueLabel(Frame1, 338, 80, 60);
  DetailLabel(QStringLiteral("縦"), Frame1, 408, 80, 20);
  LNM[5] = ValueLabel(Frame1, 430, 80, 60);
  // Sizes and factors are right-aligned so that their digits line up.
  for (int i : {2, 3, 4, 5}) LNM[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  CmdMade = MakeButton(QStringLiteral("名前から作成(&N)"), this);
  CmdMade->setToolTip(
      QStringLiteral("選んだ種類の絵柄を、その種類の名前と色からこのソフトが作ります。"));
  Place(CmdMade, 588, 380, 120, 33);
  // Acts on the selected frame; useMadePicture ignores an index outside the kinds in use.
  onClick(CmdMade, [this] { useMadePicture(selected_); });

  CmdUp = MakeButton(QStringLiteral("登録(&U)"), this);
  CmdUp->setToolTip(QStringLiteral("編集中の設定を登録します。"));
  Place(CmdUp, 596, 428, 104, 33);
}

void PictureKindsDialog::load(const QString& sizeText) {
  TX1->setText(QStringLiteral(" %1").arg(boxCount()));
  LB1->setText(sizeText);
  grid->setProportion(stretchTarget());
  // The first frame is selected before the count is checked, so it stays selected even when the
  // data is refused.
  selected_ = 0;
  grid->showSelection(selected_);
  // Outside 1 to 12, no label, frame or detail is filled.
  if (boxCount() < 1 || boxCount() > 12) {
    ctx_.prompter.message(QStringLiteral("システムデータが不正です！\n再設定してください。"),
                          MessageIcon::Warning);
    return;
  }
  for (int i = 0; i < boxCount(); ++i) {
    // Each kind in use under its name, so that no picture is taken for another kind's.
    const QString name = ctx_.env.KindName[i];
    // A long name is elided at the label's right edge to fit its width.
    grid->Plbx[i]->setText(grid->Plbx[i]->fontMetrics().elidedText(
        QStringLiteral("%1 %2").arg(i + 1).arg(name), Qt::ElideRight, grid->Plbx[i]->width()));
    grid->Plbx[i]->setToolTip(name);
  }
  for (int i = 0; i < boxCount(); ++i) {
    // Loading stops at the first frame whose picture cannot be shown.
    if (!loadFrame(i)) {
      // The frames after it stay empty; a build would say so again.
      ctx_.prompter.message(QStringLiteral("登録してある画像データが見つかりません！\n"
                                           "再度設定するか、設定初期化を行ってください。"),
                            MessageIcon::Error);
      break;
    }
  }
  // The details show frame 1 whether or not loading stopped early.
  showPictureInfo(0);
}

bool PictureKindsDialog::selectFrame(int index) {
  // Only an index beyond the kinds in use is refused; the grid gives 0 to 11.
  if (index > boxCount() - 1) {
    ctx_.prompter.message(QStringLiteral("ドラム数が足りません！"), MessageIcon::Warning);
    return false;
  }
  selected_ = index;
  grid->showSelection(index);
  showPictureInfo(index);
  return true;
}

void PictureKindsDialog::chooseFile(int index) {
  std::array<QString, 12>& paths = picturePaths();
  const std::optional<QString> chosen = ctx_.prompter.chooseOpenFile(
      QStringLiteral("ドラム画像の指定"), QtFileFilter(kPictureFilter), paths[index]);
  // The strips and the settings are saved in the program folder by their names.
  QDir::setCurrent(ctx_.programFolder);
  // The current folder is reset even when the chooser was cancelled; a cancelled or refused choice
  // leaves the stored path as it was.
  if (!chosen || !AcceptStorableText(ctx_.prompter, *chosen)) return;
  paths[index] = *chosen;
  // A file that is not a picture leaves the frame as it was; the path is kept
  // and the screen that shows it reports it.
  loadFrame(index);
  showPictureInfo(index);
}

void PictureKindsDialog::useMadePicture(int index) {
  if (index < 0 || index >= boxCount()) return;
  // The made path is stored before loading, so it stays even when the frame cannot show it.
  picturePaths()[index] = madePicturePath(index);
  loadFrame(index);
  showPictureInfo(index);
}

bool PictureKindsDialog::loadFrame(int kind) {
  PictureFrame* frame = grid->DRMCON[kind];
  const QString& path = picturePaths()[kind];
  // A large photograph is decoded straight to the frame's size, never whole.
  QImage picture = KindPicture(ctx_.env, path, kind, frame->pictureRoom());
  if (picture.isNull()) return false;
  // A made picture is made at the size it is shown at.
  const QSize own = IsMadeKindPicture(path) ? stretchTarget() : PictureFileSize(path);
  // The frame keeps the picture's own size; showPictureInfo reads it back from there.
  frame->setPicture(std::move(picture), path, own);
  return true;
}

void PictureKindsDialog::showPictureInfo(int index) {
  // A frame that never loaded keeps an invalid size, so its details show zeros.
  const QSize pixels = grid->DRMCON[index]->pictureSize().isValid()
                           ? grid->DRMCON[index]->pictureSize()
                           : QSize(0, 0);
  // Recorded each time a frame's details are shown, even by a click that changes nothing.
  recordPictureSize(index, pixels);
  const QSize target = stretchTarget();
  LNM[0]->setText(QString::number(index + 1));
  const QString& path = picturePaths()[index];
  // A made picture is shown under its kind's name instead of its path.
  LNM[1]->setText(IsMadeKindPicture(path)
                      ? QStringLiteral("（名前から作成）%1").arg(ctx_.env.KindName[index])
                      : path);
  LNM[2]->setText(PixelText(pixels.width()));
  LNM[3]->setText(PixelText(pixels.height()));
  // Part over whole to three decimals, e.g. 960 against 1920 gives "0.500"; blank when the target
  // is 0.
  const auto factor = [](int part, int whole) {
    return whole > 0 ? FormatValue(double(part) / whole, u"#0.000") : QString();
  };
  LNM[4]->setText(factor(pixels.width(), target.width()));
  LNM[5]->setText(factor(pixels.height(), target.height()));
}
