/*
 * Drawing screen 2 gives every kind a name label inside its grid box. layoutBoxes fits each name
 * once to the box size with the 表示 style's font and records the point size and the text rectangle.
 * MGSet then styles a box by state (background, text colour and font face) but keeps that fitted
 * size. The draw hooks map onto MGSet: showing a kind selects it, hiding returns it to 表示, and the
 * hold goes from 選択 to 停止.
 */
#include "screens/pomu_m2_box_grid.h"

#include "screens/name_fitting.h"

#include <QLabel>
#include <QMouseEvent>

POMU_M2::POMU_M2(ProgramContext& ctx, DrawScreenServices services, QWidget* parent)
    : BoxGridScreen(ctx, std::move(services), parent) {
  setWindowTitle(QStringLiteral("抽選２"));
  for (int i = 0; i < 12; ++i) {
    // The name fills its box and stays centred in it, so a state whose font
    // runs a little wider still shows the whole name.
    LB[i] = new QLabel(PIC1[i]);
    LB[i]->setAlignment(Qt::AlignCenter);
    LB[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

CycleRules POMU_M2::cycleRules() const {
  CycleRules rules;
  rules.flashesWhileSpinning = false;
  rules.spinningUntilFinished = true;
  return rules;
}

void POMU_M2::layoutBoxes() {
  const EnvironmentData& e = ctx_.env;
  NameFitRule rule;
  rule.limit = grid_.box;
  const QFont font = NameFont(e.Screen2FontName[0], e.Screen2FontBold[0], e.Screen2FontItalic[0]);
  for (int i = 0; i < 12; ++i) {
    LB[i]->setText(e.KindName[i]);
    // The label covers the whole box; centring alignment places the text.
    LB[i]->setGeometry(QRect(QPoint(0, 0), grid_.box));
    // All 12 are reset, so kinds beyond those in use keep size 0 and an empty rectangle.
    fitted_[i] = 0;
    fittedText_[i] = {};
  }
  for (int i = 0; i < kindsInUse(); ++i) {
    // The size is fitted once with the 表示 font, and MGSet reuses it for every state.
    const std::optional<NameFit> fit = FitName(e.KindName[i], font, rule);
    if (!fit) {
      reportBadFont();
      return;
    }
    LB[i]->setText(fit->caption);
    fitted_[i] = fit->pointSize;
    // Integer halves: a 150×40 text in a 200×100 box sits at (25, 30).
    fittedText_[i] = QRect(QPoint((grid_.box.width() - fit->textSize.width()) / 2,
                                  (grid_.box.height() - fit->textSize.height()) / 2),
                           fit->textSize);
    // Each kind in use starts in the 表示 style.
    MGSet(i, Shown);
  }
}

void POMU_M2::MGSet(int box, int state) {
  // Calls with an invalid box or state are dropped, for example when ShownKind is -1.
  if (box < 0 || box >= 12 || state < 0 || state > 2) return;
  const EnvironmentData& e = ctx_.env;
  states_[box] = state;
  SetWindowColour(PIC1[box], e.Screen2BackColor[state]);
  SetTextColour(LB[box], e.Screen2ForeColor[state]);
  QFont font =
      NameFont(e.Screen2FontName[state], e.Screen2FontBold[state], e.Screen2FontItalic[state]);
  // A size of 0 leaves the face's default size.
  if (fitted_[box] > 0) font.setPointSize(fitted_[box]);
  LB[box]->setFont(font);
}

void POMU_M2::resultReached(int winKind, bool afterReach) {
  // Without a reach, the result keeps the style it already has.
  if (afterReach) MGSet(winKind, Selected);
}

void POMU_M2::setFlashColours(qint32 back, qint32 fore) {
  // Only the result box flashes; the window keeps its colour.
  const int kind = cycle_->state().ShownKind;
  if (kind < 0 || kind >= 12) return;
  SetWindowColour(PIC1[kind], back);
  SetTextColour(LB[kind], fore);
}

void POMU_M2::holdStarting() { MGSet(cycle_->state().ShownKind, Selected); }

void POMU_M2::holdEnded() { MGSet(cycle_->state().ShownKind, Stopped); }

void POMU_M2::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A box acts as the window does; every stop click obeys StopByClick.
  if (event->button() == Qt::LeftButton)
    startOrStop(true);
  else if (event->button() == Qt::RightButton && ctx_.env.RightClickShowsTable == -1)
    showStatusTableIfIdle();
}
