/*
 * Drawing screen 1 keeps one hidden, centred label per kind and a key hint, all children of the
 * window. layoutScreen reads the settings: the timer intervals, the colours and the names. It then
 * fits each label's font to the window's current width and height, so it needs the final size. The
 * DrawScreen hooks below then change which label is visible and recolour the window and the label
 * of the shown kind (ShownKind). mousePressEvent tells a click on that label from one on the
 * background.
 */
#include "screens/pomu_m1_text_reel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

POMU_M1::POMU_M1(ProgramContext& ctx, DrawScreenServices services, QWidget* parent)
    : DrawScreen(ctx, std::move(services), parent) {
  setWindowTitle(QStringLiteral("抽選１"));
  for (auto& label : LB) {
    label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    // Clicks pass through to the window's mousePressEvent, which decides from the label's geometry
    // whether the name was hit.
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

void POMU_M1::setBackground(qint32 colour) {
  QPalette p = palette();
  p.setColor(QPalette::Window, StoredColour(colour));
  setPalette(p);
}

void POMU_M1::setLabelColour(QLabel* label, qint32 colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, StoredColour(colour));
  label->setPalette(p);
}

void POMU_M1::layoutScreen() {
  const EnvironmentData& e = ctx_.env;
  TMR_SLT1.setInterval(intervalMs(e.Screen1SpinInterval));
  TMR_SLT2.setInterval(intervalMs(e.Screen1ReachInterval));
  TMR_BK1.setInterval(intervalMs(e.Screen1SpinFlashInterval));
  TMR_BK2.setInterval(intervalMs(e.Screen1ReachFlashInterval));
  TMR_BK3.setInterval(intervalMs(e.Screen1WinFlashInterval));

  setBackground(e.Screen1BackColor);
  // Every label starts hidden, so visibleKind reports -1 until the draw shows one.
  for (int i = 0; i < 12; ++i) {
    LB[i]->hide();
    LB[i]->setText(e.KindName[i]);
    setLabelColour(LB[i], e.Screen1ForeColor);
  }
  const int w = width();
  const int h = height();
  for (int i = 0; i < 12; ++i) {
    // The first name that cannot be measured ends the layout. Later labels are left at size 0 and
    // the hint is not touched.
    if (!fitLabel(i, w, h)) {
      ctx_.prompter.message(
          QStringLiteral(
              "画面の設定(フォント等の)が不正です。\n画面-設定を確認して再登録してください。"),
          MessageIcon::Error);
      return;
    }
  }

  // Only the value -1 shows the hint; any other value hides it.
  if (e.Screen1KeyHint == -1) {
    QFont hintFont(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    hintFont.setBold(true);
    Label2->setFont(hintFont);
    Label2->setText(QStringLiteral("マウスの左ボタンでスタート！"));
    setLabelColour(Label2, e.Screen1ForeColor);
    Label2->adjustSize();
    Label2->move(qRound(w - 1.1 * Label2->width()), qRound(h - 1.2 * Label2->height()));
    Label2->show();
  } else {
    Label2->hide();
  }
}

bool POMU_M1::fitLabel(int i, int w, int h) {
  QLabel* label = LB[i];
  const QString caption = label->text();
  QFont font(ctx_.env.Screen1FontName);
  font.setBold(ctx_.env.Screen1FontBold != 0);
  font.setItalic(ctx_.env.Screen1FontItalic != 0);
  // Starts at 0, so an empty name or a failed measurement both read as not fitted.
  fittedSizes_[i] = 0;
  if (caption.isEmpty()) return true;
  // One character is sized by its height against the display's height,
  // longer names by their width against its width.
  const bool single = caption.size() == 1;
  // Sizes 30, 40, … 1000 are tried, and the one before the first that reaches the display is kept.
  // If 120 reaches first, the size is 110; if 30 already reaches, it is 20; if none reaches, it is
  // 1000.
  int fitted = 1000;
  for (int size = 30; size <= 1000; size += 10) {
    font.setPointSize(size);
    const QFontMetrics metrics(font);
    const QSize text = metrics.size(Qt::TextSingleLine, caption);
    // A zero height means the font cannot be measured, which layoutScreen reports as a bad font
    // setting.
    if (text.height() <= 0) return false;
    if (single ? text.height() >= h : text.width() >= w) {
      fitted = size - 10;
      break;
    }
  }
  font.setPointSize(fitted);
  label->setFont(font);
  label->adjustSize();
  // adjustSize has to run first, because centring uses the label's new size.
  label->move(qRound((w - label->width()) / 2.0), qRound((h - label->height()) / 2.0));
  fittedSizes_[i] = fitted;
  return true;
}

int POMU_M1::visibleKind() const {
  // Returns the lowest index among the visible labels.
  for (int i = 0; i < 12; ++i)
    if (!LB[i]->isHidden()) return i;
  return -1;
}

void POMU_M1::showKind(int kind) {
  // Out-of-range kinds, such as -1, are ignored.
  if (kind >= 0 && kind < 12) LB[kind]->show();
}

void POMU_M1::hideKind(int kind) {
  if (kind >= 0 && kind < 12) LB[kind]->hide();
}

void POMU_M1::setFlashColours(qint32 back, qint32 fore) {
  setBackground(back);
  // The background always changes, but a label is recoloured only while a valid kind is shown.
  const int kind = cycle_->state().ShownKind;
  if (kind >= 0 && kind < 12) setLabelColour(LB[kind], fore);
}

void POMU_M1::restoreColours() {
  setBackground(ctx_.env.Screen1BackColor);
  const int kind = cycle_->state().ShownKind;
  if (kind >= 0 && kind < 12) setLabelColour(LB[kind], ctx_.env.Screen1ForeColor);
}

void POMU_M1::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) {
    // A click on the kind's label obeys StopByClick; one on the background
    // stops regardless.
    const int kind = visibleKind();
    // The labels are children of this window, so the click position and the label geometry share
    // one coordinate system.
    const bool onLabel = kind >= 0 && LB[kind]->geometry().contains(event->position().toPoint());
    startOrStop(onLabel);
  } else if (event->button() == Qt::RightButton && ctx_.env.RightClickShowsTable == -1) {
    showStatusTableIfIdle();
  }
}
