#include "screens/pomu_m1_text_reel.h"

#include "screens/key_hint.h"
#include "screens/name_fitting.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

POMU_M1::POMU_M1(ProgramContext& ctx, DrawScreenServices services, QWidget* parent)
    : DrawScreen(ctx, std::move(services), parent) {
  setWindowTitle(QStringLiteral("抽選１"));
  for (auto& label : LB) {
    label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
  }
  Label2 = new QLabel(this);
  Label2->setAttribute(Qt::WA_TransparentForMouseEvents);
  Label2->hide();
}

FlashPalette POMU_M1::flashPalette() const {
  return FlashPalette{ctx_.env.Screen1FlashBack, ctx_.env.Screen1FlashFore};
}

void POMU_M1::layoutScreen() {
  const EnvironmentData& e = ctx_.env;
  TMR_SLT1.setInterval(intervalMs(e.Screen1SpinInterval));
  TMR_SLT2.setInterval(intervalMs(e.Screen1ReachInterval));
  TMR_BK1.setInterval(intervalMs(e.Screen1SpinFlashInterval));
  TMR_BK2.setInterval(intervalMs(e.Screen1ReachFlashInterval));
  TMR_BK3.setInterval(intervalMs(e.Screen1WinFlashInterval));

  SetWindowColour(this, e.Screen1BackColor);
  for (int i = 0; i < 12; ++i) {
    LB[i]->hide();
    LB[i]->setText(e.KindName[i]);
    SetTextColour(LB[i], e.Screen1ForeColor);
  }
  const int w = width();
  const int h = height();
  for (int i = 0; i < 12; ++i) {
    if (!fitLabel(i, w, h)) {
      reportBadFont();
      return;
    }
  }

  if (e.Screen1KeyHint == -1) {
    PlaceKeyHint(*Label2, QStringLiteral("マウスの左ボタンでスタート！"), e.Screen1ForeColor,
                 QSize(w, h));
  } else {
    Label2->hide();
  }
}

bool POMU_M1::fitLabel(int i, int w, int h) {
  QLabel* label = LB[i];
  QFont font(ctx_.env.Screen1FontName);
  font.setBold(ctx_.env.Screen1FontBold != 0);
  font.setItalic(ctx_.env.Screen1FontItalic != 0);
  fittedSizes_[i] = 0;
  // One character is sized by its height against the display's height,
  // longer names by their width against its width; an empty name stays
  // unfitted and shows nothing.
  NameFitRule rule;
  rule.start = 30;
  rule.step = 10;
  rule.limit = QSize(w, h);
  rule.measure = NameFitRule::Measure::HeightOfOneCharElseWidth;
  rule.margin = rule.italicMargin = 10;
  rule.emptyAsStar = false;
  const std::optional<NameFit> fit = FitName(label->text(), font, rule);
  if (!fit) return false;
  if (fit->pointSize == 0) return true;
  font.setPointSize(fit->pointSize);
  label->setFont(font);
  label->adjustSize();
  label->move(qRound((w - label->width()) / 2.0), qRound((h - label->height()) / 2.0));
  fittedSizes_[i] = fit->pointSize;
  return true;
}

int POMU_M1::visibleKind() const {
  for (int i = 0; i < 12; ++i)
    if (!LB[i]->isHidden()) return i;
  return -1;
}

void POMU_M1::showKind(int kind) {
  if (kind >= 0 && kind < 12) LB[kind]->show();
}

void POMU_M1::hideKind(int kind) {
  if (kind >= 0 && kind < 12) LB[kind]->hide();
}

void POMU_M1::setFlashColours(qint32 back, qint32 fore) {
  SetWindowColour(this, back);
  const int kind = cycle_->state().ShownKind;
  if (kind >= 0 && kind < 12) SetTextColour(LB[kind], fore);
}

void POMU_M1::restoreColours() {
  SetWindowColour(this, ctx_.env.Screen1BackColor);
  const int kind = cycle_->state().ShownKind;
  if (kind >= 0 && kind < 12) SetTextColour(LB[kind], ctx_.env.Screen1ForeColor);
}

void POMU_M1::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) {
    // A click on the kind's label obeys StopByClick; one on the background
    // stops regardless.
    const int kind = visibleKind();
    const bool onLabel = kind >= 0 && LB[kind]->geometry().contains(event->position().toPoint());
    startOrStop(onLabel);
  } else if (event->button() == Qt::RightButton && ctx_.env.RightClickShowsTable == -1) {
    showStatusTableIfIdle();
  }
}
