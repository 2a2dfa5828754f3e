#include "screens/hithyo_status_table.h"

#include "core/audience_screen.h"
#include "engine/draw_picks.h"
#include "engine/log_chain.h"
#include "engine/program_context.h"
#include "screens/draw_screen.h"
#include "screens/key_hint.h"
#include "screens/pomu_m1_text_reel.h"
#include "shared_stock/shared_stock.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// How long the table's reader waits for the server to answer a connection.
constexpr int kServerConnectSeconds = 5;

const QString kRowFace = QStringLiteral("ＭＳ ゴシック");
const QString kFullWidthSpace = QStringLiteral("　");

// The counts of one row after its indent: set and drawn, each right-aligned
// in the field width, as "   120　(    15)".
QString CountsText(const QString& set, const QString& drawn, int width) {
  return set.rightJustified(width, QLatin1Char(' ')) + kFullWidthSpace + QLatin1Char('(') +
         drawn.rightJustified(width, QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace

// What the reader's thread brought from the server for the table.
struct HITHYO::EventRead {
  std::optional<EventSummary> event;
  QString cause;  // why there is none
};

HITHYO::HITHYO(ProgramContext& ctx, bool fromScreen, std::unique_ptr<CursorControl> cursor,
               QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      ctx_(ctx),
      cursor_(std::move(cursor)),
      confines_(fromScreen && ctx.env.CursorClip == -1),
      shown_(ctx.prob),
      shared_(ReadSharedStockSettings(ctx)) {
  setWindowTitle(QStringLiteral("当選状況"));
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  for (int i = 0; i < 12; ++i) {
    HYOX1[i] = new QLabel(this);
    HYOX2[i] = new QLabel(this);
  }
  Label1 = new QLabel(this);
  LabelCode = new QLabel(this);
  // Clicks on the rows and the hint belong to the page.
  for (QLabel* label : findChildren<QLabel*>())
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  clipRetry_.setSingleShot(true);
  clipRetry_.setInterval(50);
  connect(&clipRetry_, &QTimer::timeout, this, [this] { clipCursor(); });
  if (confines_ && !cursor_) cursor_ = CreatePlatformCursorControl();
  if (shared_.enabled) readEvent();
  buildPage();
}

HITHYO::~HITHYO() { liftClip(); }

void HITHYO::buildPage() {
  const EnvironmentData& e = ctx_.env;
  const QSize display = DrawingDisplaySize(ctx_);
  const double w = display.width();
  const double h = display.height();
  PlaceOnAudienceScreen(*this, ctx_, display);
  QPalette page = palette();
  page.setColor(QPalette::Window, StoredColour(e.Screen1BackColor));
  setPalette(page);

  const int kinds = KindsInUse(e);
  for (int i = 0; i < 12; ++i) {
    HYOX1[i]->setVisible(i < kinds);
    HYOX2[i]->setVisible(i < kinds);
    SetTextColour(HYOX1[i], e.Screen1ForeColor);
    SetTextColour(HYOX2[i], e.Screen1ForeColor);
  }

  // The band below the rows is taller on a squarer display, which leaves more room there.
  const double ratio = h / w;
  const int band = qRound(ratio < 0.7 ? h / 10 : ratio < 0.775 ? h / 9 : h / 8);
  cursorBand_ = QRect(qRound(w / 24), qRound(h - h / 36 - band), qRound(w * 22 / 24), band);

  if (e.Screen1KeyHint == -1)
    PlaceKeyHint(*Label1, QStringLiteral("マウスの右ボタンで戻る！"), e.Screen1ForeColor, display);
  else
    Label1->hide();
  placeRows(display);
  placeChainCode(display);
}

void HITHYO::placeRows(QSize display) {
  const EnvironmentData& e = ctx_.env;
  const ProbabilityData& p = shown_;
  const double w = display.width();
  const double h = display.height();
  const int kinds = KindsInUse(e);
  const bool twoColumns = kinds > 6;
  rowPointSize_ = std::max(1, qRound(twoColumns ? h / 28 : h / 17));
  const double limit = w * (twoColumns ? 8.0 : 18.0) / 20;
  // A count with more digits than the layout allows widens both fields of
  // every row rather than losing its leading digits in front of the audience;
  // the indent below then shrinks so that the row still fits.
  countWidth_ = twoColumns ? 5 : 6;
  for (int i = 0; i < kinds; ++i)
    countWidth_ = std::max<int>({countWidth_, int(QString::number(p.SetCount[i]).size()),
                                 int(QString::number(p.DrawnCount[i]).size())});

  QFont nameFont(kRowFace);
  nameFont.setPointSize(rowPointSize_);
  QFont countFont = nameFont;
  countFont.setUnderline(true);

  // The most spaces (up to 50) that keep the widest possible row within the limit.
  const QFontMetrics metrics(countFont);
  const QString nines(countWidth_, QLatin1Char('9'));
  const QString sample = CountsText(nines, nines, countWidth_);
  indent_ = 50;
  for (int n = 1; n <= 50; ++n) {
    if (metrics.horizontalAdvance(QString(n, QLatin1Char(' ')) + sample) > limit) {
      indent_ = n - 1;
      break;
    }
  }

  const QString spaces(indent_, QLatin1Char(' '));
  for (int i = 0; i < 12; ++i) {
    const bool right = twoColumns && i >= 6;
    const QPoint at(qRound(w / 20 + (right ? w * 10 / 20 : 0)),
                    qRound(h * ((right ? i - 6 : i) + 1) / 8));
    HYOX1[i]->setFont(nameFont);
    HYOX1[i]->setText(e.KindName[i]);
    HYOX2[i]->setFont(countFont);
    HYOX2[i]->setText(spaces + CountsText(QString::number(p.SetCount[i]),
                                          QString::number(p.DrawnCount[i]), countWidth_));
    for (QLabel* label : {HYOX1[i], HYOX2[i]}) {
      label->adjustSize();
      label->move(at);
    }
  }
}

void HITHYO::placeChainCode(QSize display) {
  // Only the chain's last line is read: the table opens at once whatever the
  // length of the log. While sharing, this counter's own log holds only its
  // own draws: the code is the event's, once the server has given it.
  QString text;
  if (shared_.enabled) {
    text = eventLine_;
  } else {
    const QString code =
        ctx_.run.LogPath.isEmpty() ? QString() : LogChainHeadCode(ctx_.run.LogPath);
    if (!code.isEmpty()) text = QStringLiteral("検証コード ") + code;
  }
  if (text.isEmpty()) {
    LabelCode->hide();
    return;
  }
  // Large enough to read on a photograph of the display.
  QFont font(kRowFace);
  font.setPointSize(std::max(9, display.height() / 60));
  LabelCode->setFont(font);
  // Every line ends before the key hint: a long server name or cause loses
  // its end, never the code, which comes first on its line.
  const int left = qRound(display.width() / 24.0);
  const int right = Label1->isHidden() ? qRound(display.width() * 23 / 24.0)
                                       : Label1->x() - qRound(display.width() / 48.0);
  const QFontMetrics metrics(font);
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines)
    line = metrics.elidedText(line, Qt::ElideRight, std::max(1, right - left));
  LabelCode->setText(lines.join(QLatin1Char('\n')));
  SetTextColour(LabelCode, ctx_.env.Screen1ForeColor);
  LabelCode->adjustSize();
  LabelCode->move(left, qRound(display.height() - 1.2 * LabelCode->height()));
  LabelCode->show();
}

void HITHYO::readEvent() {
  const QString server = shared_.server.display();
  eventLine_ = QStringLiteral("イベント「%1」をサーバーから読み込み中…\nサーバー: %2")
                   .arg(shared_.event, server);
  // The thread owns all it uses and ends by itself: a server that does not
  // answer holds up neither the table nor its closing, and its answer goes to
  // the table only if the table is still there.
  const QPointer<HITHYO> self(this);
  QThread* reader = QThread::create([self, settings = shared_] {
    auto read = std::make_shared<EventRead>();
    PgSession session(settings.server, kServerConnectSeconds);
    bool missing = false;
    read->event = ReadEventSummary(session, settings.event, read->cause, missing);
    QMetaObject::invokeMethod(
        qApp,
        [self, read] {
          if (self) self->showEventRead(*read);
        },
        Qt::QueuedConnection);
  });
  connect(reader, &QThread::finished, reader, &QObject::deleteLater);
  reader->start();
}

void HITHYO::showEventRead(const EventRead& read) {
  if (read.event) {
    shown_ = read.event->stock;
    eventLine_ =
        QStringLiteral("検証コード %1（イベント「%2」）").arg(read.event->code(), shared_.event);
  } else {
    // The counts stay this counter's last sight of the event, and say so.
    eventLine_ =
        QStringLiteral("サーバー %1 を読めません。このカウンターが最後に見た在庫です。\n原因: %2")
            .arg(shared_.server.display(), read.cause.simplified());
  }
  eventRead_ = true;
  const QSize display = DrawingDisplaySize(ctx_);
  placeRows(display);
  placeChainCode(display);
}

void HITHYO::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::RightButton) accept();
}

void HITHYO::keyPressEvent(QKeyEvent* event) {
  // Every other key, Esc included, does nothing. A held Space would
  // otherwise close the table and open it again from the screen beneath.
  event->accept();
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) accept();
}

bool HITHYO::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) clipCursor();
  return QDialog::event(event);
}

void HITHYO::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Without a window manager the table may never be told it is active.
  QTimer::singleShot(0, this, [this] { clipCursor(); });
}

void HITHYO::clipCursor() {
  if (!confines_ || !isVisible()) return;
  clipRetry_.stop();
  if (!cursor_->clipTo(this, QRect(mapToGlobal(cursorBand_.topLeft()), cursorBand_.size()))) {
    // Refused for now: not mapped yet, or the pointer is held for a moment.
    if (clipAttempts_++ < 40) clipRetry_.start();
    return;
  }
  clipped_ = true;
  clipAttempts_ = 0;
}

void HITHYO::liftClip() {
  clipRetry_.stop();
  if (clipped_) cursor_->clipTo(this, QRect());
  clipped_ = false;
}

void HITHYO::done(int result) {
  liftClip();
  QDialog::done(result);
}

void ShowStatusTable(ProgramContext& ctx, QWidget* fromScreen,
                     std::unique_ptr<CursorControl> cursor) {
  // Who opened the table decides the pointer band, whatever the menu set last
  // (screen 1 leaves the menu usable while it is open).
  ctx.run.StatusFromMenu = fromScreen ? 0 : 1;
  HITHYO table(ctx, fromScreen != nullptr, std::move(cursor), fromScreen);
  table.setWindowState(Qt::WindowFullScreen);
  table.exec();
  if (fromScreen) {
    // The screen confines the pointer to its own band again when it is active.
    fromScreen->raise();
    fromScreen->activateWindow();
  }
}

StatusTableOpener StatusTableOpenerFor(ProgramContext& ctx) {
  return [&ctx](QWidget* fromScreen) { ShowStatusTable(ctx, fromScreen); };
}

void GiveStatusTable(DrawScreen& screen, const StatusTableOpener& opener) {
  if (!opener) {
    screen.setStatusTableAction({});
    return;
  }
  screen.setStatusTableAction([opener, on = &screen] { opener(on); });
}
