#pragma once

#include <QPixmap>
#include <QWidget>

// The inside of the main window: silver under the background picture
// "kmenu_back.png" of the program folder, or under a quiet pattern drawn here
// when that picture is not there (or does not load).
class KmenuBackground final : public QWidget {
 public:
  KmenuBackground(const QString& programFolder, QWidget* parent);

  bool hasPicture() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};
