#include "dialogs/pictures/picture_grid.h"

#include "core/kind_pictures.h"
#include "dialogs/common/dialog_style.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

constexpr int kFrameWidth = 104;
constexpr int kColumnPitch = 116;
constexpr int kLabelHeight = 18;
// The tallest frame a proportion may ask for; a row has room for it.
constexpr int kTallestFrame = 120;
constexpr int kRowPitch = kLabelHeight + kTallestFrame + 12;

}  // namespace

PictureFrame::PictureFrame(QWidget* parent) : QFrame(parent) {
  setToolTip(QStringLiteral("ダブルクリックで指定できます。（BMP､GIF､JPEG)"));
  setAutoFillBackground(true);
  setSelected(false);
}

void PictureFrame::setPicture(QImage picture, const QString& path, QSize pictureSize) {
  thumbnail_ = std::move(picture);
  path_ = path;
  pictureSize_ = pictureSize;
  update();
}

QSize PictureFrame::pictureRoom() const { return size() - QSize(2, 2); }

void PictureFrame::setSelected(bool selected) {
  setFrameStyle(selected ? QFrame::NoFrame : QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  update();
}

void PictureFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (thumbnail_.isNull()) return;
  QPainter painter(this);
  // Never stretched: a picture of other proportions stands centred.
  const QRect room(QPoint(1, 1), pictureRoom());
  painter.drawImage(CentredIn(thumbnail_.size().boundedTo(room.size()), room), thumbnail_);
}

void PictureFrame::mousePressEvent(QMouseEvent* event) {
  // A press of its own starts a new click, whatever became of the release
  // after the last double click (a file dialog may have taken it).
  inDoubleClick_ = false;
  QFrame::mousePressEvent(event);
}

void PictureFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (std::exchange(inDoubleClick_, false)) return;
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

void PictureFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  inDoubleClick_ = true;
  emit doubleClicked();
}

PictureGrid::PictureGrid(QWidget* parent) : QWidget(parent) {
  resize(kColumnPitch * 5 + kFrameWidth, kRowPitch * 2);
  for (int i = 0; i < 12; ++i) {
    const int x = (i % 6) * kColumnPitch;
    const int y = (i / 6) * kRowPitch;
    Plbx[i] = new QLabel(QStringLiteral("No-") + QStringLiteral(" %1").arg(i + 1), this);
    Place(Plbx[i], x, y, kFrameWidth, kLabelHeight);
    DRMCON[i] = new PictureFrame(this);
    Place(DRMCON[i], x, y + kLabelHeight, kFrameWidth, kFrameWidth * 3 / 4);
    connect(DRMCON[i], &PictureFrame::clicked, this, [this, i] { emit frameClicked(i); });
    connect(DRMCON[i], &PictureFrame::doubleClicked, this,
            [this, i] { emit frameDoubleClicked(i); });
  }
}

void PictureGrid::setProportion(QSize proportion) {
  int height = kFrameWidth * 3 / 4;
  if (proportion.width() > 0 && proportion.height() > 0)
    height = static_cast<int>(qint64(kFrameWidth) * proportion.height() / proportion.width());
  height = qBound(8, height, kTallestFrame);
  // The second row follows the first: what room the frames leave stays below.
  for (int i = 0; i < 12; ++i) {
    const int y = (i / 6) * (kLabelHeight + height + 12);
    Plbx[i]->move(Plbx[i]->x(), y);
    DRMCON[i]->setGeometry(DRMCON[i]->x(), y + kLabelHeight, kFrameWidth, height);
  }
}

void PictureGrid::showSelection(int index) {
  for (int i = 0; i < 12; ++i) DRMCON[i]->setSelected(i == index);
}
