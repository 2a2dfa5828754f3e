#include "screens/pomu_m4_full_pictures.h"

#include "screens/name_fitting.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

StripPicture::StripPicture(QWidget* parent) : QWidget(parent) {
  // The screen takes every click, wherever it lands.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The cell covers the widget whole: nothing beneath needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void StripPicture::setCells(const DrumCells* cells) {
  cells_ = cells;
  cell_ = QImage();
  shown_ = -1;
}

void StripPicture::showCell(int index) {
  if (!cells_ || index == shown_) return;
  shown_ = index;
  cell_ = cells_->cell(index);
  // Painting a cell in the backing store's own format is a plain copy; any
  // other would be converted on every paint.
  if (!cell_.isNull() && cell_.format() != QImage::Format_RGB32 &&
      cell_.format() != QImage::Format_ARGB32_Premultiplied)
    cell_ = cell_.convertToFormat(QImage::Format_RGB32);
  update();
}

void StripPicture::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (cell_.isNull()) {
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    return;
  }
  painter.drawImage(event->rect().topLeft(), cell_, event->rect());
}

POMU_M4::POMU_M4(ProgramContext& ctx, DrawScreenServices services, QWidget* parent)
    : DrawScreen(ctx, std::move(services), parent),
      openStrip_([&ctx] { return OpenDrumStrip(ctx, StripDirection::Vertical, nullptr); }) {
  setWindowTitle(QStringLiteral("抽選４"));
  LB = makeResultLabel();
  PIC1 = new StripPicture(this);
  PIC1->raise();
}

CycleRules POMU_M4::cycleRules() const {
  CycleRules rules;
  rules.flashesWhileSpinning = false;
  rules.spinningUntilFinished = true;
  rules.resultTextAfterHold = ctx_.env.Screen4ShowText == -1;
  return rules;
}

bool POMU_M4::stripUsable(const DrumCells* cells) const {
  // A strip for another display size or fewer kinds would leave part of the
  // screen, or a whole kind, blank.
  return cells && cells->cellCount() >= cycle_->kindCount() && cells->cellSize() == size();
}

bool POMU_M4::loadContent() {
  strip_ = openStrip_();
  if (!stripUsable(strip_.get()) && ctx_.hooks.rebuildDrumPictures) {
    ctx_.prompter.message(
        QStringLiteral(
            "抽選４の画像データ(drmwork.bmp)が読み込めません。\n画像データを作り直します。"),
        MessageIcon::Information);
    // Whatever the rebuild says, the file is what counts: open it again.
    ctx_.hooks.rebuildDrumPictures();
    strip_ = openStrip_();
  }
  if (!stripUsable(strip_.get())) {
    strip_.reset();
    ctx_.prompter.message(QStringLiteral("抽選４の画像データ(drmwork.bmp)を用意できませんでした。"
                                         "\n設定4の「画像」で画像データを作り直してください。"),
                          MessageIcon::Warning);
    return false;
  }
  PIC1->setCells(strip_.get());
  return true;
}

void POMU_M4::layoutScreen() {
  const EnvironmentData& e = ctx_.env;
  TMR_SLT1.setInterval(intervalMs(e.Screen4SpinInterval));
  TMR_SLT2.setInterval(intervalMs(e.Screen4ReachInterval));
  TMR_BK3.setInterval(intervalMs(e.Screen47FlashInterval));
  SetWindowColour(this, e.Screen1BackColor);
  SetWindowColour(PIC1, e.Screen1BackColor);
  PIC1->setGeometry(-1, 0, width(), height());
  PIC1->show();
  // The strip stands at its top until the first draw: the first kind's picture.
  ShowKindPicture(0);
  NameFitRule rule;
  rule.start = 5;
  rule.step = 20;
  rule.maximum = 1000;
  if (!fitResultNames(rule)) reportBadFont();
}

void POMU_M4::ShowKindPicture(int kind) {
  if (kind >= 0 && kind < cycle_->kindCount()) PIC1->showCell(kind);
}

bool POMU_M4::nameShows() const { return resultNameShown(); }

void POMU_M4::ShowResultName() { showResultName(cycle_->state().ShownKind); }

void POMU_M4::drawStarting() {
  hideResultName();
  PIC1->show();
}

void POMU_M4::winFlashStarting(int winKind) { showResultName(winKind); }

void POMU_M4::setFlashColours(qint32, qint32) { PIC1->setVisible(PIC1->isHidden()); }

void POMU_M4::restoreColours() { PIC1->show(); }

void POMU_M4::showResultText(int kind) {
  showResultName(kind);
  PIC1->hide();
}

void POMU_M4::hideResultText() {
  hideResultName();
  PIC1->show();
}

void POMU_M4::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (!cycle_ || cycle_->ended()) return;
  // The picture, the name and the uncovered column at the right edge all take
  // a click alike.
  const bool idle = cycle_->idle();
  if (event->button() == Qt::LeftButton) {
    // In display mode the screen starts its own draws; a stop is still taken.
    if (idle && inDisplayMode()) return;
    startOrStop(true);
  } else if (event->button() == Qt::RightButton && idle) {
    if (ctx_.env.RightClickShowsTable == -1) {
      if (!inDisplayMode()) showStatusTableIfIdle();
    } else {
      PIC1->show();
    }
  }
}
