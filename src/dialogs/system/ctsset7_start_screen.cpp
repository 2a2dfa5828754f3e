/*
 * Builds the start-screen settings dialog: a framed preview at the screen's proportions, the
 * picture's pixel size and its stretch ratios to the screen, a read-only path box and the chooser
 * and register buttons. The constructor lays out the controls, then load copies the screen size
 * into the edited settings, sizes the preview and either shows or clears the picture. Choosing a
 * file writes its path into the edited settings and redraws the preview. Registering asks first,
 * stores the show flag and commits the session. When the settings ask for a picture rebuild, a
 * single-shot timer stores and closes the dialog without a question.
 */
#include "dialogs/system/ctsset7_start_screen.h"

#include "core/picture_files.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/file_choice.h"
#include "dialogs/common/option_pair.h"
#include "dialogs/common/scroll_value.h"
#include "dialogs/common/value_format.h"
#include "engine/file_filter.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>

namespace {

// Descriptions and patterns in the pipe-separated form; QtFileFilter turns this into a Qt filter
// before ChooseProgramFile gets it.
const QString kStartPictureFilter =
    QStringLiteral("画像ﾌｧｲﾙ(BMP/GIF/JPG)|*.BMP;*.GIF;*.JPG|すべてのファイル(*.*)|*.*");
const QString kStartScreenConfirmTitle = QStringLiteral("確認");

// Top-left corner of the preview, just below the caption box that buildPreview places at the same
// left edge.
constexpr int kPreviewLeft = 16;
constexpr int kPreviewTop = 32;
// Preview width in pixels; load derives the height from the screen's ratio and may narrow this
// width to keep under kPreviewMaxHeight.
constexpr int kStartPreviewWidth = 213;
// Above the file row: a screen taller than wide gets a narrower preview
// rather than one that runs into the controls below it.
constexpr int kPreviewMaxHeight = 164;

// One caption row, 22 pixels high, at the given position; the label is returned so a caller may
// keep it.
QLabel* Caption(const QString& text, QWidget* parent, int x, int y, int width) {
  auto* label = new QLabel(text, parent);
  Place(label, x, y, width, 22);
  return label;
}

// A value label as MakeValueLabel styles it, always vertically centred whatever horizontal
// alignment is passed.
QLabel* PreviewValueLabel(QWidget* parent, int x, int y, int width, Qt::Alignment alignment) {
  QLabel* label = MakeValueLabel(parent);
  label->setAlignment(alignment | Qt::AlignVCenter);
  Place(label, x, y, width, 22);
  return label;
}

QString PixelsText(int pixels) { return MaskedText(u"####", 4)(pixels); }

// Screen size over picture size, to three decimals: a 1024 screen and an 800 picture give "1.280".
// A zero or negative picture size gives an empty text rather than a division by zero.
QString RatioText(int screenPixels, int picturePixels) {
  if (picturePixels <= 0) return {};
  return FormatValue(static_cast<double>(screenPixels) / picturePixels, u"#0.000");
}

}  // namespace

// ctx_ is bound to the session's context, so session_ must be declared before ctx_ for this
// initialiser order to hold.
CTSSET7::CTSSET7(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("起動画面の設定"), QSize(552, 285), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  // Built before load, which places PIC2 once the screen size is known.
  buildPreview();
  ShowPair = new OptionPair(QStringLiteral("画像表示"), QStringLiteral("する"),
                            QStringLiteral("しない"), this);
  Place(ShowPair, 248, 8, 140, 68);
  // OP3 and OP4 alias the pair's own buttons; they are not separate controls.
  OP3 = ShowPair->whenTrue;
  OP4 = ShowPair->whenFalse;
  buildSizeLabels();

  Caption(QStringLiteral("ファイル名"), this, 16, 208, 80);
  TXT2 = new QLineEdit(this);
  TXT2->setFont(BoxFont());
  // Only the chooser sets the path.
  TXT2->setReadOnly(true);
  PaintBox(TXT2, palette().color(QPalette::Window));
  Place(TXT2, 96, 206, 360, 24);
  CmdB = MakeButton(QStringLiteral("参照"), this);
  CmdB->setToolTip(QStringLiteral("起動画面の画像ファイルを選択します。"));
  Place(CmdB, 464, 204, 72, 28);
  CmdUp = MakeButton(QStringLiteral("登録(&U)"), this);
  CmdUp->setToolTip(QStringLiteral("編集中の設定を登録します。"));
  Place(CmdUp, 436, 242, 100, 33);

  // Created before load, which starts it when a picture rebuild is pending.
  ENDTM2 = new QTimer(this);
  ENDTM2->setSingleShot(true);
  ENDTM2->setInterval(100);
  // The timeout is delivered from the event loop, so storeAfterRebuild runs only after the
  // constructor has returned and the dialog has been set up.
  connect(ENDTM2, &QTimer::timeout, this, [this] { storeAfterRebuild(); });

  onClick(CmdB, [this] { choosePicture(); });
  onClick(CmdUp, [this] { registerSettings(); });
  previewKeys();
  // Last, so that every widget load fills in already exists.
  load();
}

void CTSSET7::buildPreview() {
  LBX2 = MakeCaptionBox(QStringLiteral("起動画面"), this);
  Place(LBX2, kPreviewLeft, 8, kStartPreviewWidth, 22);
  PIC2 = new QLabel(this);
  PIC2->setFrameStyle(QFrame::Box | QFrame::Plain);
  PIC2->setScaledContents(true);
}

void CTSSET7::buildSizeLabels() {
  Caption(QStringLiteral("画像サイズ"), this, 248, 88, 88);
  LB2 = PreviewValueLabel(this, 336, 88, 160, Qt::AlignHCenter);
  Caption(QStringLiteral("サイズ"), this, 248, 124, 60);
  Caption(QStringLiteral("幅"), this, 312, 124, 20);
  LXN3 = PreviewValueLabel(this, 336, 124, 60, Qt::AlignRight);
  Caption(QStringLiteral("高"), this, 412, 124, 20);
  LXN4 = PreviewValueLabel(this, 436, 124, 60, Qt::AlignRight);
  Caption(QStringLiteral("伸縮率"), this, 248, 160, 60);
  Caption(QStringLiteral("横"), this, 312, 160, 20);
  LXN5 = PreviewValueLabel(this, 336, 160, 60, Qt::AlignRight);
  Caption(QStringLiteral("縦"), this, 412, 160, 20);
  LXN6 = PreviewValueLabel(this, 436, 160, 60, Qt::AlignRight);
}

void CTSSET7::load() {
  screen_ = ctx_.screenSize();
  // Written into the edited settings so the next commit stores the current screen size.
  ctx_.env.ScreenWidth = screen_.width();
  ctx_.env.ScreenHeight = screen_.height();

  TXT2->setText(ctx_.env.StartScreenPicture);
  ShowPair->setFlag(ctx_.env.StartScreenOn);
  LB2->setText(QStringLiteral("%1 ×%2 dot").arg(screen_.width()).arg(screen_.height()));

  // The preview has the screen's proportions.
  int width = kStartPreviewWidth;
  // A 1920×1080 screen gives 213 × 1080 / 1920 = 119.8, rounded to 120. A zero width falls back to
  // 4:3: 213 × 3 / 4 = 159.
  int height = screen_.width() > 0 ? qRound(double(width) * screen_.height() / screen_.width())
                                   : width * 3 / 4;
  // A 1080×1920 screen would give a height of 379; the width is scaled to 213 × 164 / 379 = 92 and
  // the height set to 164, keeping the proportions.
  if (height > kPreviewMaxHeight) {
    width = qRound(double(width) * kPreviewMaxHeight / height);
    height = kPreviewMaxHeight;
  }
  Place(PIC2, kPreviewLeft, kPreviewTop, width, height);

  // Only the value -1 shows the picture; any other value leaves the preview and its numbers empty.
  if (ctx_.env.StartScreenOn == -1)
    showPicture();
  else
    clearPicture();
  // Only when a rebuild is flagged does the dialog store itself and close.
  if (ctx_.env.PictureRebuild == -1) ENDTM2->start();
}

void CTSSET7::showPicture() {
  QString path = ctx_.env.StartScreenPicture;
  // A relative path is resolved through ctx_.filePath; an empty path skips both the size read and
  // the load.
  if (!path.isEmpty() && QDir::isRelativePath(path)) path = ctx_.filePath(path);
  const QSize size = path.isEmpty() ? QSize() : PictureFileSize(path);
  // Loaded at the frame's inner size, so the picture fills the preview without covering its
  // border.
  const QImage preview = size.isEmpty() ? QImage() : LoadPicture(path, PIC2->contentsRect().size());
  // An empty size or a failed load also clears the number labels, so no figures from an earlier
  // picture remain.
  if (preview.isNull()) {
    clearPicture();
    return;
  }
  PIC2->setPixmap(QPixmap::fromImage(preview));
  LXN3->setText(PixelsText(size.width()));
  LXN4->setText(PixelsText(size.height()));
  LXN5->setText(RatioText(screen_.width(), size.width()));
  LXN6->setText(RatioText(screen_.height(), size.height()));
}

void CTSSET7::clearPicture() {
  PIC2->clear();
  for (QLabel* label : {LXN3, LXN4, LXN5, LXN6}) label->clear();
}

void CTSSET7::choosePicture() {
  const std::optional<QString> chosen =
      ChooseProgramFile(ctx_, QStringLiteral("起動画面の指定"), QtFileFilter(kStartPictureFilter),
                        ctx_.env.StartScreenPicture);
  // A cancelled chooser leaves the path, the box and the preview untouched.
  if (!chosen) return;
  // The path goes into the edited settings at once, but is saved only when 登録 commits the session.
  ctx_.env.StartScreenPicture = *chosen;
  TXT2->setText(*chosen);
  showPicture();
}

void CTSSET7::registerSettings() {
  if (!ctx_.prompter.askYesNo(QStringLiteral("設定を登録しますか？"), MessageIcon::Information,
                              kStartScreenConfirmTitle))
    return;
  // Compared before the assignment, so the restart notice is given only when the flag really
  // changes.
  const bool changed = ctx_.env.StartScreenOn != ShowPair->flag();
  ctx_.env.StartScreenOn = ShowPair->flag();
  // Told only once it is stored: a save that failed has said why instead.
  if (!session_.commitEnvironment()) return;
  if (changed)
    ctx_.prompter.message(
        QStringLiteral("起動画面が変更されました！\n次回の起動から有効になります。"),
        MessageIcon::Information, kStartScreenConfirmTitle);
  ctx_.prompter.message(QStringLiteral("登録しました。"), MessageIcon::Information);
  accept();
}

// No question is asked; the dialog closes whether or not the commit succeeded, and the message
// appears only on success.
void CTSSET7::storeAfterRebuild() {
  ctx_.env.StartScreenOn = ShowPair->flag();
  if (session_.commitEnvironment())
    ctx_.prompter.message(QStringLiteral("背景画像を画面解像度に合わせました。"),
                          MessageIcon::Information);
  accept();
}
