#include "dialogs/pictures/gmset01_box_pictures.h"

#include "dialogs/common/register_question.h"
#include "screens/box_grid_screen.h"

#include <QAbstractButton>
#include <QDir>

GMSET01::GMSET01(ProgramContext& ctx, QWidget* parent)
    : PictureKindsDialog(ctx, QStringLiteral("環境設定　抽選３　画像"), parent) {
  onClick(CmdUp, [this] {
    if (RegisterSettings(ctx_.prompter, [this] { return session_.commitEnvironment(); })) accept();
  });
  previewKeys();
  load(DotSizeText(stretchTarget()));
}

QString GMSET01::madePicturePath(int kind) const {
  return QDir(ctx_.programFolder).filePath(QStringLiteral("sample%1.gif").arg(kind + 1));
}

QSize GMSET01::stretchTarget() const {
  // The boxes screen 3 paints the pictures into, from the same grid.
  return ChooseBoxGrid(ctx_.env.BoxCount, ctx_.env.KindCount,
                       {ctx_.env.ScreenWidth, ctx_.env.ScreenHeight})
      .box;
}

void GMSET01::recordPictureSize(int kind, QSize pixels) {
  EnvironmentData& e = ctx_.env;
  e.Screen3PicWidthPx[kind] = StoredPixels(pixels.width());
  e.Screen3PicHeightPx[kind] = StoredPixels(pixels.height());
  // With its 2-pixel frame on each side, in fifteenths of a pixel; a picture
  // too large for the 16-bit field is stored as the largest value it holds.
  e.Screen3PicWidth[kind] = StoredPixels((qint64(pixels.width()) + 4) * 15);
  e.Screen3PicHeight[kind] = StoredPixels((qint64(pixels.height()) + 4) * 15);
}
