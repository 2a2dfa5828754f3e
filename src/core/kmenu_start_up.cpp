#include "core/kmenu_start_up.h"

#include "core/kmenu_main_window.h"
#include "core/platform/single_copy_lock.h"
#include "core/platform/system_check.h"
#include "core/start_up_marks.h"
#include "engine/data_files.h"
#include "engine/draw_journal.h"
#include "engine/drawing_log.h"
#include "engine/durable_file.h"
#include "engine/headless_prompter.h"

#include <QFile>

#include <utility>

namespace {

const QString kSpeedPendingFileName = QStringLiteral("drmspeed.pending");

bool DataFileThere(const ProgramContext& ctx, const QString& name) {
  return !FindFileIgnoringCase(ctx.programFolder, name).isEmpty();
}

void ReadScreenSize(ProgramContext& ctx) {
  const QSize screen = ctx.screenSize();
  ctx.env.ScreenWidth = ctx.env.StartScreenWidth = screen.width();
  ctx.env.ScreenHeight = ctx.env.StartScreenHeight = screen.height();
}

}  // namespace

std::unique_ptr<Kmenu> StartProgram(ProgramContext& ctx, const SystemQuery& system,
                                    SingleCopyLock& lock) {
  ReadScreenSize(ctx);
  // Known before the first read, so that a folder that cannot be written
  // gives one message below instead of a rebuild that cannot be saved.
  const bool writable = CheckProgramFolder(ctx, false);
  const bool firstStart = writable && SetUpFreshFolder(ctx);
  LoadEnvironment(ctx);
  MarkStartUp("settings read");
  if (CheckOperatingSystem(ctx, system) == 0) return nullptr;
  MarkStartUp("system checked");
  auto window = std::make_unique<Kmenu>(ctx);
  MarkStartUp("window built");
  if (!LoadMainWindow(ctx, *window, lock)) return nullptr;
  // One window instead of a message per file made.
  if (firstStart)
    ctx.prompter.message(WelcomeText(ctx), MessageIcon::Information, QStringLiteral("はじめに"));
  return window;
}

bool SetUpFreshFolder(ProgramContext& ctx) {
  if (DataFileThere(ctx, kEnvironmentFileName) || DataFileThere(ctx, kProbabilityFileName))
    return false;
  // Made aside, without a word: a save that fails here is left to the usual
  // load, which tries once and says why, as for any file it cannot rebuild.
  HeadlessPrompter quiet;
  ProgramContext fresh(ctx.programFolder, quiet, ctx.clock, ctx.random);
  fresh.hooks = ctx.hooks;
  fresh.fileCalls = ctx.fileCalls;
  fresh.env = ctx.env;
  ApplyEnvironmentFactoryValues(fresh.env, fresh.programFolder);
  ApplyEnvironmentFactoryTail(fresh.env);
  // Saved for this screen: the strips are built when a screen first shows them.
  if (!SaveEnvironment(fresh)) return false;
  fresh.prob = FactoryProbabilityData();
  if (!SaveProbabilityData(fresh)) {
    QFile::remove(ctx.filePath(kEnvironmentFileName));
    return false;
  }
  // The drums are measured on this machine before the first drum screen.
  WriteFileDurably(ctx.filePath(kSpeedPendingFileName), QByteArray("first start\n"), nullptr,
                   ctx.files());
  return true;
}

QString WelcomeText(const ProgramContext& ctx) {
  return QStringLiteral(
             "ぽむりかへようこそ。\n\n"
             "このフォルダーに、設定と抽選データを用意しました。\n"
             "（景品 %1種類、合計 %2本。名前と本数はこれから決めます。）\n\n"
             "次にすること:\n"
             "1. 共通 › 種類 で、景品の種類と名前を登録します。\n"
             "2. 共通 › 本数設定 で、種類ごとの本数を決めます。\n"
             "3. モニターが2台のときは、共通 › 動作 で抽選画面を映すモニターを選びます。\n\n"
             "抽選画面の絵柄とドラムの回転は、初めて使うときに用意します。")
      .arg(ctx.env.KindCount)
      .arg(ctx.prob.TotalCount);
}

void MeasureDrumSpeedsIfPending(ProgramContext& ctx) {
  const QString pending = ctx.filePath(kSpeedPendingFileName);
  if (!QFile::exists(pending) || !ctx.hooks.measureDrumSpeed) return;
  // Measured for the settings, which each measurement saves, without its figures.
  ctx.run.DrumSpeedSetupOrigin = 0;
  ctx.run.PictureBuildQuiet = true;
  ctx.hooks.measureDrumSpeed(5);
  ctx.hooks.measureDrumSpeed(6);
  ctx.run.PictureBuildQuiet = false;
  QFile::remove(pending);
}

bool LoadMainWindow(ProgramContext& ctx, Kmenu& window, SingleCopyLock& lock) {
  if (!lock.acquire()) {
    ctx.prompter.message(QStringLiteral("２重起動はできません！"), MessageIcon::Error);
    return false;
  }
  MarkStartUp("locked");
  ctx.run.LogPath = ctx.filePath(kLogFileName);
  ReplayJournal(ctx);
  MarkStartUp("journal replayed");
  ReadScreenSize(ctx);
  // One message for a folder that cannot be written; the files that exist
  // and read are then used as they are, defaults stand in for the rest, and
  // nothing that would need a save (factory reset, picture rebuild) is started.
  const bool writable = CheckProgramFolder(ctx, true);
  LoadEnvironment(ctx);
  LoadProbabilityData(ctx);
  MarkStartUp("data read");
  if (writable && ctx.env.SetupPending != 0) RunPendingSetup(ctx);
  // A strip build that was just tried, built or not, is not tried again for
  // the screen size in the same start.
  const bool stripsTried = RunSettingsFollowUp(ctx);
  if (writable && !stripsTried) CheckScreenSize(ctx);
  window.ApplyStartScreen();
  window.ApplyCaption();
  window.ApplyCustomisation();
  window.centreOnScreen();
  MarkStartUp("window set");
  return true;
}

void RunPendingSetup(ProgramContext& ctx) {
  ctx.prompter.message(QStringLiteral("<< インストール / 初期設定要求 >>\n"
                                      "パソコンの環境にソフトウェアの設定を合わせます。"),
                       MessageIcon::Information);
  ctx.env.SetupPending = 0;
  BuildDefaultEnvironment(ctx);
  BuildDefaultProbabilityData(ctx);
  DeleteLog(ctx);
}

bool RunSettingsFollowUp(ProgramContext& ctx) {
  const SettingsFollowUp todo = std::exchange(ctx.run.FollowUp, {});
  if (todo.rebuildDrumStrips) {
    ctx.prompter.message(QStringLiteral("抽選画像を作成をします。"), MessageIcon::Information,
                         QStringLiteral("(抽選画像の初期化)"));
    // With PictureRebuild at -1 the picture dialog builds the strips by itself.
    ctx.env.PictureRebuild = -1;
    // Without a strip builder (a program with no drum screens) nothing is
    // outdated, as CheckScreenSize has it.
    const bool built = !ctx.hooks.rebuildDrumPictures || ctx.hooks.rebuildDrumPictures();
    ctx.env.PictureRebuild = 0;
    ctx.run.DrumStripsOutdated = !built;
    // Stores the screen size the strips now fit, or 0 x 0 to try again.
    SaveEnvironment(ctx);
  }
  if (todo.measureDrumSpeeds) {
    ctx.prompter.message(QStringLiteral("ドラム回転スピードを設定します。"),
                         MessageIcon::Information, QStringLiteral("(ドラム回転設定）"));
    if (ctx.hooks.measureDrumSpeed) {
      // Measured for the settings, which each measurement saves.
      ctx.run.DrumSpeedSetupOrigin = 0;
      ctx.hooks.measureDrumSpeed(5);
      ctx.hooks.measureDrumSpeed(6);
    }
  }
  return todo.rebuildDrumStrips;
}

void CheckScreenSize(ProgramContext& ctx) {
  EnvironmentData& env = ctx.env;
  env.PictureRebuild = 0;
  if (env.ScreenWidth != env.SavedScreenSize[0] || env.ScreenHeight != env.SavedScreenSize[1])
    env.PictureRebuild = -1;
  if (env.PictureRebuild == 0) return;
  ctx.prompter.message(QStringLiteral("画面の解像度が変わりました。\n"
                                      "画像データの解像度を画面に合わせます。"),
                       MessageIcon::Information);
  if (ctx.hooks.rebuildDrumPictures) ctx.run.DrumStripsOutdated = !ctx.hooks.rebuildDrumPictures();
  env.PictureRebuild = 0;
  // Saving stores the current screen size as the saved one, unless the strips
  // could not be rebuilt for it: then the next start tries again.
  SaveEnvironment(ctx);
}
