#include "dialogs/pictures/gmset02_drum_pictures.h"

#include "core/drum_strip.h"
#include "core/kind_pictures.h"
#include "core/picture_files.h"
#include "dialogs/common/progress_window.h"
#include "dialogs/common/register_question.h"
#include "dialogs/pictures/picture_grid.h"
#include "engine/file_error_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPalette>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

QString BuildFailedQuestion(StripDirection direction) {
  return QStringLiteral("BOX数に対応した絵柄がセットされていないか、\n") +
         (direction == StripDirection::Vertical
              ? QStringLiteral("または、解像度があっていません！(抽選5) ")
              : QStringLiteral("または、解像度があっていません！ (抽選6)")) +
         QStringLiteral("\n登録を強行しますか？");
}

// One message for strips that could not be saved: the cause and the folder,
// once for each different cause.
QString StripSaveFailureText(const std::vector<FileFailure>& failures, const QString& folder) {
  QString text = QStringLiteral("ドラム画像データが保存できません！");
  QList<int> told;
  for (const FileFailure& failure : failures) {
    if (told.contains(failure.code)) continue;
    told << failure.code;
    text += QStringLiteral("\n") + FileFailureDetails(failure, FileAction::Write, folder);
  }
  return text;
}

}  // namespace

GMSET02::GMSET02(ProgramContext& ctx, QWidget* parent)
    : PictureKindsDialog(ctx, QStringLiteral("環境設定　抽選４、５、６、７　画像"), parent) {
  ENDTM = new QTimer(this);
  ENDTM->setInterval(100);
  ENDTM->setSingleShot(true);
  connect(ENDTM, &QTimer::timeout, this, [this] { rebuildAutomatically(); });
  onClick(CmdUp, [this] { registerSettings(); });
  CmdUp->installEventFilter(this);
  previewKeys();
  load(DotSizeText({ctx_.env.ScreenWidth, ctx_.env.ScreenHeight}));
  if (ctx_.env.PictureRebuild == -1) {
    // The automatic build shows its progress window only, not the chooser.
    if (ctx_.run.PictureBuildQuiet) setAttribute(Qt::WA_DontShowOnScreen);
    ENDTM->start();
  }
  ctx_.env.SetupPending = 0;
}

QString GMSET02::madePicturePath(int kind) const {
  return QDir(ctx_.programFolder).filePath(QStringLiteral("w%1.gif").arg(kind + 1));
}

QSize GMSET02::stretchTarget() const { return {ctx_.env.ScreenWidth, ctx_.env.ScreenHeight}; }

void GMSET02::recordPictureSize(int kind, QSize pixels) {
  EnvironmentData& e = ctx_.env;
  e.DrumPicWidthPx[kind] = StoredPixels(pixels.width());
  e.DrumPicHeightPx[kind] = StoredPixels(pixels.height());
  // The measuring box's outer size: the picture and a 2-pixel border round it.
  e.DrumPicWidth[kind] = StoredPixels(pixels.width() + 4);
  e.DrumPicHeight[kind] = StoredPixels(pixels.height() + 4);
}

bool GMSET02::buildDrumStrips() {
  stripsSaved_ = false;
  const int kinds = boxCount();
  const QSize cellSize = DrumStripCellSize(ctx_);
  const QColor background = QApplication::palette().color(QPalette::Base);
  // A strip at 2160p takes seconds: the operator sees it grow, and the
  // dialog stays answerable (the progress window keeps it from input).
  QProgressDialog progress(QStringLiteral("ドラム画像を作成しています。"), QString(), 0, kinds + 2,
                           this);
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoClose(false);
  ShowProgressAtOnce(progress);

  // Until both strips are in place they are not the ones the kinds give.
  RemoveDrumPictureStamp(ctx_);
  constexpr StripDirection kStrips[2] = {StripDirection::Vertical, StripDirection::Horizontal};
  std::unique_ptr<DrumStripWriter> writers[2];
  std::vector<DrumStripJob> jobs;
  for (int i = 0; i < 2; ++i) {
    writers[i] = std::make_unique<DrumStripWriter>(ctx_.filePath(DrumStripFileName(kStrips[i])),
                                                   kStrips[i], cellSize, kinds + 2);
    if (writers[i]->begin()) jobs.push_back({writers[i].get(), kStrips[i]});
  }
  const int failedCell = PaintDrumStrips(
      jobs, cellSize, kinds, background,
      [this, cellSize](int kind) {
        // The strips show what the frames show.
        const PictureFrame* frame = kind < 12 ? grid->DRMCON[kind] : nullptr;
        return frame && frame->hasPicture() ? KindPicture(ctx_.env, frame->path(), kind, cellSize)
                                            : QImage();
      },
      [&](int cell) { progress.setValue(cell + 1); });
  progress.reset();
  bool written[2] = {false, false};
  for (const DrumStripJob& job : jobs)
    written[job.writer == writers[0].get() ? 0 : 1] = job.written;

  // Each strip asks on its own; the horizontal one even after the vertical one was declined.
  bool refused = false;
  for (StripDirection direction : kStrips)
    if (failedCell >= 0 &&
        !ctx_.prompter.askYesNo(BuildFailedQuestion(direction), MessageIcon::Error))
      refused = true;
  if (refused) return false;  // the writers take their temporary files away

  std::vector<FileFailure> failures;
  for (int i = 0; i < 2; ++i) {
    if (written[i] && writers[i]->commit()) continue;
    qWarning("drum strip not saved: %s", qPrintable(writers[i]->failure()));
    failures.push_back(writers[i]->fileFailure());
  }
  // What the strips were built from; without it the next drum screen builds them again.
  if (failures.empty() && !SaveDrumPictureStamp(ctx_))
    qWarning("drum picture stamp not saved: the strips will be built again");
  const bool saved = failures.empty();
  stripsSaved_ = saved;
  // Strips that do not fit the screen make the next start try again.
  ctx_.run.DrumStripsOutdated = !saved;
  session_.shared().run.DrumStripsOutdated = !saved;
  if (!saved) {
    // Both strips go to the same folder: one message for one cause.
    ctx_.prompter.message(StripSaveFailureText(failures, ctx_.programFolder), MessageIcon::Warning);
    return false;
  }
  return true;
}

void GMSET02::registerSettings() {
  const bool registered = RegisterSettings(ctx_.prompter, [this] {
    // Declined, or the strips could not be saved (which was said): nothing
    // is confirmed, and the dialog stays open to try again.
    if (!buildDrumStrips()) return false;
    return session_.commitEnvironment();
  });
  if (registered) accept();
}

void GMSET02::rebuildAutomatically() {
  // The caller stores the settings and resets PictureRebuild.
  if (buildDrumStrips() && !ctx_.run.PictureBuildQuiet)
    ctx_.prompter.message(QStringLiteral("抽選４～７の画像データを画面解像度に合わせました。"),
                          MessageIcon::Information, QStringLiteral("画像設定"));
  accept();
}

bool GMSET02::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CmdUp && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton && mouse->modifiers() == Qt::ShiftModifier) {
      askForSetup();
      return true;
    }
  }
  return PictureKindsDialog::eventFilter(watched, event);
}

void GMSET02::askForSetup() {
  if (!ctx_.prompter.askYesNo(QStringLiteral("インストール時のソフトウェア設定が選択されました!\n"
                                             "次回の起動時にすべての設定が出荷時に戻ります。\n"
                                             "実行しますか?"),
                              MessageIcon::Warning))
    return;
  ctx_.env.SetupPending = -1;
  if (session_.commitEnvironment()) accept();
}
