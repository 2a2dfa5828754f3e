/*
 * Drawing screen 3 puts a picture in each box and covers it with an opaque cover (LX1) and a name
 * label (LB). MGSet reveals one box by hiding both of its covers, after first covering again the
 * box revealed before (RevealedBox). layoutBoxes fits the names once and stores each fit in
 * LabelFit, then loads the pictures only if every name fitted. When the result is reached,
 * ShowWinnerNames writes the winner's name into every box. RestoreNames later puts each kind's own
 * name and colours back. Flashing recolours the covers of every box except the result's.
 */
#include "screens/pomu_m3_picture_boxes.h"

#include "core/kind_pictures.h"
#include "screens/name_fitting.h"

#include <QLabel>
#include <QMouseEvent>

POMU_M3::POMU_M3(ProgramContext& ctx, DrawScreenServices services, QWidget* parent)
    : BoxGridScreen(ctx, std::move(services), parent) {
  setWindowTitle(QStringLiteral("抽選３"));
  for (int i = 0; i < 12; ++i) {
    LX1[i] = new QLabel(PIC1[i]);
    // The cover paints its own background so the picture beneath is hidden. It is created before
    // LB, so the name stacks above it.
    LX1[i]->setAutoFillBackground(true);
    LX1[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    LB[i] = new QLabel(PIC1[i]);
    LB[i]->setAlignment(Qt::AlignCenter);
    LB[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

CycleRules POMU_M3::cycleRules() const {
  CycleRules rules;
  rules.flashesWhileSpinning = false;
  rules.spinningUntilFinished = true;
  rules.winFlashSteps = 2;
  return rules;
}

void POMU_M3::layoutBoxes() {
  const EnvironmentData& e = ctx_.env;
  // All 12 boxes get the 表示 background, whether or not their kind is in use.
  for (int i = 0; i < 12; ++i) SetWindowColour(PIC1[i], e.Screen2BackColor[0]);
  if (!layoutNames()) return;
  loadPictures();
}

bool POMU_M3::layoutNames() {
  const EnvironmentData& e = ctx_.env;
  const QFont font = NameFont(e.Screen37FontName, e.Screen37FontBold, e.Screen37FontItalic);
  NameFitRule rule;
  rule.limit = grid_.box;
  // An empty name gets size 0 and an empty caption instead of "*".
  rule.emptyAsStar = false;
  for (int i = 0; i < kindsInUse(); ++i) {
    LX1[i]->setGeometry(QRect(QPoint(0, 0), grid_.box));
    SetWindowColour(LX1[i], e.Screen37BackColor);
    SetTextColour(LB[i], e.Screen37ForeColor);
    const std::optional<LabelFitting> fit = FitLabel(e.KindName[i], font, rule);
    if (!fit) {
      reportBadFont();
      return false;
    }
    LabelFitting& f = LabelFit[i];
    f = *fit;
    setName(i, e.KindName[i], f);
  }
  return true;
}

void POMU_M3::loadPictures() {
  const EnvironmentData& e = ctx_.env;
  for (int i = 0; i < kindsInUse(); ++i) {
    // Made from the kind's name at the box's size, or the operator's own
    // picture within the box, its proportions kept.
    QImage picture = KindPicture(e, e.Screen3Picture[i], i, grid_.box);
    // Loading stops at the first bad picture, and later boxes keep what they had. The message
    // counts from 1.
    if (picture.isNull()) {
      ctx_.prompter.message(
          QStringLiteral("画像ファイルが不正です！\n %1個目の読み込みでエラーになりました！")
              .arg(i + 1),
          MessageIcon::Error, QStringLiteral("読込エラー"));
      return;
    }
    PIC1[i]->setPicture(std::move(picture));
  }
}

void POMU_M3::setName(int box, const QString& caption, const LabelFitting& fit) {
  QLabel* label = LB[box];
  label->setText(caption);
  QFont font =
      NameFont(ctx_.env.Screen37FontName, ctx_.env.Screen37FontBold, ctx_.env.Screen37FontItalic);
  // A fit of size 0 keeps the face's default size.
  if (fit.size > 0) font.setPointSize(fit.size);
  label->setFont(font);
  label->setGeometry(fit.rect);
}

// The state is ignored. The previous box gets its cover and name back first, so calling MGSet
// again for the same box leaves it revealed.
void POMU_M3::MGSet(int box, int) {
  if (box < 0 || box >= 12) return;
  LX1[RevealedBox]->show();
  LB[RevealedBox]->show();
  LX1[box]->hide();
  LB[box]->hide();
  RevealedBox = box;
}

void POMU_M3::RestoreNames() {
  const EnvironmentData& e = ctx_.env;
  for (int i = 0; i < kindsInUse(); ++i) {
    // Each box gets its own kind's name and fit, undoing ShowWinnerNames.
    setName(i, e.KindName[i], LabelFit[i]);
    SetTextColour(LB[i], e.Screen37ForeColor);
    SetWindowColour(LX1[i], e.Screen37BackColor);
  }
}

void POMU_M3::ShowWinnerNames() {
  const int win = ctx_.run.WinKind;
  if (win < 0 || win >= 12) return;
  // All boxes share the grid's box size, so the winner's fit places the name correctly in any box.
  for (int i = 0; i < kindsInUse(); ++i) setName(i, ctx_.env.KindName[win], LabelFit[win]);
}

// The picture shows only when both the cover and the name are hidden.
bool POMU_M3::pictureShows(int box) const { return LX1[box]->isHidden() && LB[box]->isHidden(); }

void POMU_M3::reachStarting(int shownKind) {
  // The name of the box where the spin stopped stands over its picture until
  // the reach moves on.
  if (shownKind >= 0 && shownKind < 12) LB[shownKind]->show();
}

void POMU_M3::resultReached(int winKind, bool afterReach) {
  if (winKind < 0 || winKind >= 12) return;
  LB[winKind]->show();
  // Uncovers the result's picture only when a reach led to it.
  if (afterReach) MGSet(winKind, 1);
  ShowWinnerNames();
}

void POMU_M3::colourOthers(qint32 back, qint32 fore) {
  // The result box is skipped, so it keeps its colours while the others flash.
  const int result = cycle_->state().ShownKind;
  for (int i = 0; i < kindsInUse(); ++i) {
    if (i == result) continue;
    SetWindowColour(LX1[i], back);
    SetTextColour(LB[i], fore);
  }
}

void POMU_M3::setFlashColours(qint32 back, qint32 fore) { colourOthers(back, fore); }

void POMU_M3::restoreColours() {
  colourOthers(ctx_.env.Screen37BackColor, ctx_.env.Screen37ForeColor);
}

// Uncovers the result box when the hold begins.
void POMU_M3::holdStarting() { MGSet(cycle_->state().ShownKind, 0); }

bool POMU_M3::onName(QPoint pos) const {
  const int box = boxAt(pos);
  // A hidden or empty name cannot be clicked.
  if (box < 0 || LB[box]->isHidden() || LB[box]->text().isEmpty()) return false;
  // The name's geometry is relative to its box, so the click is moved into the box's coordinates.
  return LB[box]->geometry().contains(pos - PIC1[box]->pos());
}

void POMU_M3::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Clicks do nothing while there is no cycle or after it has ended.
  if (!cycle_ || cycle_->ended()) return;
  const QPoint pos = event->position().toPoint();
  const bool idle = cycle_->idle();
  if (event->button() == Qt::LeftButton) {
    // In display mode the screen starts its own draws; a click on a name is
    // the one start a participant still has.
    if (idle && inDisplayMode() && !onName(pos)) return;
    startOrStop(true);
  } else if (event->button() == Qt::RightButton && idle && !inDisplayMode()) {
    // With -1 the table opens; otherwise a right click on a box restores every name.
    if (ctx_.env.RightClickShowsTable == -1)
      showStatusTableIfIdle();
    else if (boxAt(pos) >= 0)
      RestoreNames();
  }
}
