#pragma once

#include <QFrame>
#include <QImage>
#include <QString>

#include <array>

class QLabel;

// One picture frame of the chooser: the picture within the frame, its
// proportions kept, a border on every frame but the selected one. It
// remembers the stored path its picture came from and that picture's own size
// (a made picture's is the size it is made at), which the details show.
class PictureFrame final : public QFrame {
  Q_OBJECT

 public:
  explicit PictureFrame(QWidget* parent = nullptr);

  // Shows picture (no larger than the frame's inside) for the stored path.
  void setPicture(QImage picture, const QString& path, QSize pictureSize);
  // The room a picture has inside the frame's border.
  QSize pictureRoom() const;
  bool hasPicture() const { return !thumbnail_.isNull(); }
  QString path() const { return path_; }
  QSize pictureSize() const { return pictureSize_; }
  void setSelected(bool selected);

 signals:
  void clicked();
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage thumbnail_;
  QString path_;
  QSize pictureSize_;
  // The release that ends a double click is no second click.
  bool inDoubleClick_ = false;
};

// The twelve frames in two rows of six, each under its "No- n" label (with
// the kind's name where a kind is in use). Every
// frame has the proportions it is given (the display's or a box's).
class PictureGrid final : public QWidget {
  Q_OBJECT

 public:
  explicit PictureGrid(QWidget* parent = nullptr);

  // Frames keep their width and take the height of proportion.
  void setProportion(QSize proportion);
  // No frame shows a border but index's (-1: all show one).
  void showSelection(int index);

  std::array<PictureFrame*, 12> DRMCON{};
  std::array<QLabel*, 12> Plbx{};

 signals:
  void frameClicked(int index);
  void frameDoubleClicked(int index);
};
