#include "screens/hithyo_status_table.h"

#include "core/audience_screen.h"
#include "engine/draw_picks.h"
#include "engine/durable_file.h"
#include "engine/export_file.h"
#include "engine/file_error_text.h"
#include "engine/log_chain.h"
#include "engine/program_context.h"
#include "screens/draw_screen.h"
#include "screens/key_hint.h"
#include "screens/pomu_m1_text_reel.h"
#include "screens/status_sheet.h"
#include "shared_stock/shared_stock.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// How long the table's reader waits for the server to answer a connection.
constexpr int kServerConnectSeconds = 5;

const QString kRowFace = QStringLiteral("ＭＳ ゴシック");

// The smallest a name's font goes, in parts of the row's, before its end is cut.
constexpr double kSmallestNameScale = 0.6;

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
    Drawn[i] = new QLabel(this);
    Left[i] = new QLabel(this);
  }
  for (int c = 0; c < 4; ++c) {
    Headings[c] = new QLabel(StatusHeadings()[c], this);
    Total[c] = new QLabel(this);
  }
  Label1 = new QLabel(this);
  LabelCode = new QLabel(this);
  // Clicks on the rows and the hint belong to the page.
  for (QLabel* label : findChildren<QLabel*>())
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  clipRetry_.setSingleShot(true);
  clipRetry_.setInterval(50);
  connect(&clipRetry_, &QTimer::timeout, this, [this] { clipCursor(); });
  // The buttons never take the focus: Space and Esc stay the table's.
  SaveButton = new QPushButton(QStringLiteral("保存(&S)…"), this);
  PrintButton = new QPushButton(QStringLiteral("印刷(&P)…"), this);
  for (QAbstractButton* button : {SaveButton, PrintButton}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
  }
  connect(SaveButton, &QAbstractButton::clicked, this, [this] { saveTable(); });
  connect(PrintButton, &QAbstractButton::clicked, this, [this] { printTable(); });
  choosePrinter_ = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("当選状況の印刷"));
    return dialog.exec() == QDialog::Accepted;
  };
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
  for (int i = 0; i < 12; ++i)
    for (QLabel* label : {HYOX1[i], HYOX2[i], Drawn[i], Left[i]}) {
      label->setVisible(i < kinds);
      SetTextColour(label, e.Screen1ForeColor);
    }
  for (int c = 0; c < 4; ++c)
    for (QLabel* label : {Headings[c], Total[c]}) SetTextColour(label, e.Screen1ForeColor);

  // The band below the rows is taller on a squarer display, which leaves more room there.
  const double ratio = h / w;
  const int band = qRound(ratio < 0.7 ? h / 10 : ratio < 0.775 ? h / 9 : h / 8);
  cursorBand_ = QRect(qRound(w / 24), qRound(h - h / 36 - band), qRound(w * 22 / 24), band);

  if (e.Screen1KeyHint == -1)
    PlaceKeyHint(*Label1, QStringLiteral("マウスの右ボタンで戻る！"), e.Screen1ForeColor, display);
  else
    Label1->hide();
  placeRows(display);
  placeButtons(display);
  placeChainCode(display);
}

// One table from the top of the page down to the pointer's band: the
// headings, a row per kind, the total. Rows are as tall as the space allows,
// up to an eighth of the display; the counts stand right-aligned in columns
// as wide as the longest number or heading, and the names take the rest,
// their font made smaller for a long name and only then its end cut.
void HITHYO::placeRows(QSize display) {
  const double w = display.width();
  const double h = display.height();
  const std::vector<StatusLine> lines = StatusLines(ctx_.env, shown_);
  const int kinds = int(lines.size()) - 1;
  const double top = h / 24;
  const double bottom = cursorBand_.top() - h / 48;
  const double pitch = std::min(h / 8, (bottom - top) / (kinds + 2));
  rowPointSize_ = std::max(1, qRound(pitch * 0.62 * 72 / 96));

  QFont rowFont(kRowFace);
  rowFont.setPointSize(rowPointSize_);
  QFont headingFont = rowFont;
  headingFont.setBold(true);
  const QFontMetrics metrics(headingFont);
  int countColumn = 0;
  for (const QString& heading : StatusHeadings())
    countColumn = std::max(countColumn, metrics.horizontalAdvance(heading));
  for (const StatusLine& line : lines)
    for (qint64 n : {line.set, line.drawn, line.remaining})
      countColumn = std::max(countColumn, metrics.horizontalAdvance(QString::number(n)));
  const int gap = metrics.horizontalAdvance(QStringLiteral("　"));
  countColumn += gap;
  const int left = qRound(w / 20);
  const int right = qRound(w * 19 / 20);
  const int nameWidth = std::max(1, right - left - 3 * countColumn - gap);

  const auto placeRow = [&](int row, const std::array<QLabel*, 4>& cells,
                            const std::array<QString, 4>& texts, const QFont& font) {
    const int y = qRound(top + row * pitch);
    const int height = qRound(pitch);
    // A long name: smaller, down to a part of the row's font, then its end cut.
    QFont nameFont = font;
    for (double scale = 1.0; scale >= kSmallestNameScale; scale -= 0.05) {
      nameFont.setPointSizeF(font.pointSizeF() * scale);
      if (QFontMetrics(nameFont).horizontalAdvance(texts[0]) <= nameWidth) break;
    }
    cells[0]->setFont(nameFont);
    cells[0]->setText(QFontMetrics(nameFont).elidedText(texts[0], Qt::ElideRight, nameWidth));
    cells[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cells[0]->setGeometry(left, y, nameWidth, height);
    for (int c = 1; c < 4; ++c) {
      cells[c]->setFont(font);
      cells[c]->setText(texts[c]);
      cells[c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      cells[c]->setGeometry(right - (4 - c) * countColumn, y, countColumn, height);
    }
  };
  const QStringList& headings = StatusHeadings();
  placeRow(0, Headings, {headings[0], headings[1], headings[2], headings[3]}, headingFont);
  for (int i = 0; i < kinds; ++i) {
    const StatusLine& line = lines[size_t(i)];
    placeRow(i + 1, {HYOX1[i], HYOX2[i], Drawn[i], Left[i]},
             {line.name, QString::number(line.set), QString::number(line.drawn),
              QString::number(line.remaining)},
             rowFont);
  }
  const StatusLine& total = lines.back();
  placeRow(kinds + 1, Total,
           {total.name, QString::number(total.set), QString::number(total.drawn),
            QString::number(total.remaining)},
           headingFont);
  rules_ = {qRound(top + pitch), qRound(top + (kinds + 1) * pitch)};
  update();
}

// Small buttons at the right of the pointer's band, above the key hint.
void HITHYO::placeButtons(QSize display) {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"), 10);
  int x = Label1->isHidden() ? qRound(display.width() * 23 / 24.0) : Label1->geometry().right();
  const int bottom = Label1->isHidden() ? cursorBand_.bottom() : Label1->y() - 4;
  for (QAbstractButton* button : {PrintButton, SaveButton}) {
    button->setFont(font);
    button->adjustSize();
    x -= button->width();
    button->move(x, bottom - button->height());
    x -= 8;
  }
}

void HITHYO::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The line under the headings and the one over the total.
  QPainter painter(this);
  painter.setPen(QPen(StoredColour(ctx_.env.Screen1ForeColor), std::max(1, height() / 360)));
  const int left = Headings[0]->x();
  const int right = Headings[3]->geometry().right();
  for (int y : rules_) painter.drawLine(left, y, right, y);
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
  codeText_ = text;
  if (text.isEmpty()) {
    LabelCode->hide();
    return;
  }
  // Large enough to photograph from the back of the room: the code fills
  // most of the pointer's band. A sharing counter's lines (the event's code,
  // where it is being read from, why it could not be) keep their size.
  QStringList lines = text.split(QLatin1Char('\n'));
  QFont font(kRowFace);
  if (shared_.enabled) {
    font.setPointSize(std::max(9, display.height() / 60));
  } else {
    font.setBold(true);
    font.setPixelSize(std::max(12, qRound(cursorBand_.height() * 0.72)));
  }
  LabelCode->setFont(font);
  // Every line ends before the buttons and the key hint: a long server name
  // or cause loses its end, never the code, which comes first on its line.
  const int left = qRound(display.width() / 24.0);
  const int right = SaveButton->x() - qRound(display.width() / 48.0);
  const QFontMetrics metrics(font);
  for (QString& line : lines)
    line = metrics.elidedText(line, Qt::ElideRight, std::max(1, right - left));
  LabelCode->setText(lines.join(QLatin1Char('\n')));
  SetTextColour(LabelCode, ctx_.env.Screen1ForeColor);
  LabelCode->adjustSize();
  LabelCode->move(left, cursorBand_.bottom() - LabelCode->height());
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
  // Every other key does nothing. A held Space would otherwise close the
  // table and open it again from the screen beneath.
  event->accept();
  if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape) && !event->isAutoRepeat())
    accept();
}

QImage HITHYO::pageImage() {
  // The page as the room sees it, without the operator's buttons.
  SaveButton->hide();
  PrintButton->hide();
  QImage image = grab().toImage();
  SaveButton->show();
  PrintButton->show();
  return image;
}

void HITHYO::saveTable() {
  liftClip();  // the file dialog must be reachable
  const QString start =
      QDir(ctx_.programFolder)
          .filePath(QStringLiteral("当選状況_%1.png")
                        .arg(ctx_.clock.now().toString(QStringLiteral("yyyyMMdd_HHmm"))));
  const std::optional<QString> chosen = ctx_.prompter.chooseSaveFile(
      QStringLiteral("当選状況の保存"), QStringLiteral("PNG画像 (*.png);;PDF (*.pdf)"), start);
  QDir::setCurrent(ctx_.programFolder);
  if (chosen) {
    // The name's ending decides: .pdf the table on paper, anything else the page as PNG.
    const bool pdf = chosen->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    const QString path = QFileInfo(pdf ? *chosen : WithExtension(*chosen, QStringLiteral(".png")))
                             .absoluteFilePath();
    QByteArray bytes;
    if (pdf) {
      bytes = StatusSheetPdf(StatusLines(ctx_.env, shown_), codeText_, ctx_.clock.now());
    } else {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      pageImage().save(&buffer, "PNG");
    }
    FileFailure failure;
    if (!bytes.isEmpty() && WriteFileDurably(path, bytes, &failure))
      ctx_.prompter.message(
          QStringLiteral("保存しました。\n%1").arg(QDir::toNativeSeparators(path)),
          MessageIcon::Information);
    else
      ctx_.prompter.message(
          QStringLiteral("ファイルを保存できませんでした！\n%1\n%2")
              .arg(QDir::toNativeSeparators(path),
                   bytes.isEmpty() ? QStringLiteral("内容を作れませんでした。")
                                   : FileFailureDetails(failure, FileAction::Write,
                                                        QFileInfo(path).absolutePath())),
          MessageIcon::Error);
  }
  activateWindow();
  clipCursor();
}

void HITHYO::printTable() {
  liftClip();  // the print dialog must be reachable
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("当選状況"));
  if (choosePrinter_(printer) &&
      !PrintStatusSheet(printer, StatusLines(ctx_.env, shown_), codeText_, ctx_.clock.now()))
    ctx_.prompter.message(
        QStringLiteral("印刷できませんでした。プリンターの設定を確かめてください。"),
        MessageIcon::Error);
  activateWindow();
  clipCursor();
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
