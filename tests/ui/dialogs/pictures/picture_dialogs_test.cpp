// The two picture dialogs: the chooser grid (selection, the count, the file
// chooser), the details and stretch factors, and the drum dialog's builds:
// "登録(&U)", a declined build, the automatic rebuild and the setup request,
// and the start-up that rebuilds through it.
#include "core/drum_strip.h"
#include "core/kmenu_start_up.h"
#include "dialogs/pictures/gmset01_box_pictures.h"
#include "dialogs/pictures/gmset02_drum_pictures.h"
#include "dialogs/pictures/picture_grid.h"
#include "engine/data_files.h"
#include "engine/file_filter.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace dialog_driver;

namespace {

// Filter text in the pipe-separated form the dialogs hold; doubleClickChoosesAFile expects the
// file prompt to receive it only after conversion by QtFileFilter.
const QString kPictureFilter =
    QStringLiteral("画像ﾌｧｲﾙ(BMP/GIF/JPG)|*.BMP;*.GIF;*.JPG|すべてのファイル(*.*)|*.*");
// These texts are compared whole against what the scripted prompter records, so each must match
// the dialogs' wording character for character, full-width punctuation included.
const QString kTooFew = QStringLiteral("ドラム数が足りません！");
const QString kRegister = QStringLiteral("設定を登録しますか？");
const QString kRegistered = QStringLiteral("登録しました！");
const QString kNotFound = QStringLiteral(
    "登録してある画像データが見つかりません！\n再度設定するか、設定初期化を行ってください。");
// The vertical and horizontal failure prompts differ in the number in parentheses and in where a
// space falls around it; both are asked in turn when a strip cannot be built from every picture.
const QString kVerticalFailed = QStringLiteral(
    "BOX数に対応した絵柄がセットされていないか、\nまたは、解像度があっていません！(抽選5) "
    "\n登録を強行しますか？");
const QString kHorizontalFailed = QStringLiteral(
    "BOX数に対応した絵柄がセットされていないか、\nまたは、解像度があっていません！ (抽選6)"
    "\n登録を強行しますか？");
// Told only after a strip rebuild that saved; the automatic-rebuild and start-up tests look for it
// with contains rather than by position.
const QString kRebuilt = QStringLiteral("抽選４～７の画像データを画面解像度に合わせました。");

// A picture file of the given size in one colour (a bitmap, whatever its name:
// pictures are known by their content).
void WritePicture(const QString& path, QSize size, const QColor& colour = Qt::red) {
  // RGB32 with one fill colour gives exact pixel values for later pixelColor checks; the file is
  // always written as BMP, whatever extension the path has. A failed save makes QVERIFY return
  // from this helper only, so the calling test goes on.
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  QVERIFY(picture.save(path, "BMP"));
}

// Factory settings on a small screen (strips build fast) with seven drum
// pictures and screen-3 pictures of the operator's own in the program folder.
std::unique_ptr<TestProgram> PicturesProgram(QSize screen = {64, 48}) {
  // The screen size goes into both the current and the start fields, so the dialogs see no change
  // of screen unless a test alters one of them.
  auto program = FactorySettingsProgram();
  program->screen = screen;
  EnvironmentData& e = program->ctx.env;
  e.ScreenWidth = e.StartScreenWidth = screen.width();
  e.ScreenHeight = e.StartScreenHeight = screen.height();
  for (int i = 0; i < 7; ++i) {
    // The operator's own pictures: the factory names stand for made ones.
    e.DrumPicture[i] = program->path(QStringLiteral("drum%1.bmp").arg(i + 1));
    // Drum i is painted (30*(i+1), 0, 0), so drum 1 is (30,0,0), drum 3 (90,0,0) and drum 4
    // (120,0,0); the strip tests identify cells by these colours.
    WritePicture(e.DrumPicture[i], {320, 320}, QColor(30 * (i + 1), 0, 0));
    e.Screen3Picture[i] = program->path(QStringLiteral("box%1.bmp").arg(i + 1));
    // Every screen-3 picture is the same red 320 x 320 square, which gives the stretch figures in
    // boxDialogStretchesAgainstScreen3Boxes.
    WritePicture(e.Screen3Picture[i], {320, 320});
  }
  return program;
}

// True only when both the vertical and the horizontal strip files are in the program folder; one
// alone counts as no strips.
bool StripsExist(const TestProgram& program) {
  return QFile::exists(program.path(QStringLiteral("drmwork.bmp"))) &&
         QFile::exists(program.path(QStringLiteral("drmworkh.bmp")));
}

// Reads the detail labels in order: number, path, width, height and the two stretch ratios, as the
// QStringList comparisons expect them.
QStringList Details(const PictureKindsDialog& dialog) {
  QStringList texts;
  for (const QLabel* label : dialog.LNM) texts << label->text();
  return texts;
}

// The plain click goes through the dialog's selection rules first, so a refused frame warns before
// the double click acts on whatever is then selected.
void DoubleClick(QWidget* frame) {
  QTest::mouseClick(frame, Qt::LeftButton);
  QTest::mouseDClick(frame, Qt::LeftButton);
}

// Press and release both carry Shift, so the button sees the modifier on either event.
void ShiftRightPress(QWidget* button) {
  QTest::mousePress(button, Qt::RightButton, Qt::ShiftModifier);
  QTest::mouseRelease(button, Qt::RightButton, Qt::ShiftModifier);
}

}  // namespace

// Each private slot is one test case run by QTEST_MAIN; the _data slots feed rows to the slot of
// the same name.
class PictureDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void drumDialogShowsDisplayAndPictureSizes();
  void boxDialogStretchesAgainstScreen3Boxes();
  void clickSelectsOnlyFramesInUse();
  void doubleClickChoosesAFile_data();
  void doubleClickChoosesAFile();
  void chosenPathsMustBeStorable();
  void registerBuildsBothStripsAndSaves();
  void declinedBuildStoresNothing();
  void failedStripSaveIsToldOnceWithCauseAndFolder();
  void forcedBuildSavesWhatWasPainted();
  void automaticRebuildClosesByItself_data();
  void automaticRebuildClosesByItself();
  void shiftRightClickOnlyAsksForSetup_data();
  void shiftRightClickOnlyAsksForSetup();
  void startUpRebuildsStripsForANewScreen_data();
  void startUpRebuildsStripsForANewScreen();
};

void PictureDialogsTest::drumDialogShowsDisplayAndPictureSizes() {
  // Program screen 1024 x 768 but settings of 1280 x 1024: the first dialog must show the
  // settings' size, not the screen's.
  auto program = PicturesProgram({1024, 768});
  WritePicture(program->ctx.env.DrumPicture[0], {300, 300});
  program->ctx.env.ScreenWidth = 1280;
  program->ctx.env.ScreenHeight = 1024;
  GMSET02 dialog(program->ctx);
  // With all seven pictures present, construction alone says nothing.
  QCOMPARE(program->prompter.calls.size(), 0);
  QCOMPARE(dialog.LB1->text(), QStringLiteral(" 1280 × 1024 dot"));
  QCOMPARE(dialog.grid->Plbx[9]->text(), QStringLiteral("No- 10"));
  QCOMPARE(dialog.grid->Plbx[0]->text(), QStringLiteral("1 １等"));
  QCOMPARE(dialog.TX1->text().trimmed(), QStringLiteral("6"));
  // Frames have the display's proportions.
  const QSize frame = dialog.grid->DRMCON[0]->size();
  // Frame height follows the settings' proportions in integer arithmetic: height = width * 1024 /
  // 1280.
  QCOMPARE(frame.height(), frame.width() * 1024 / 1280);

  program->ctx.env.ScreenWidth = 1024;
  program->ctx.env.ScreenHeight = 768;
  // Constructed again after the settings go back to 1024 x 768, so the ratios are taken against
  // that size.
  GMSET02 onXga(program->ctx);
  // The 300 x 300 drum 1 gives 300 / 1024 = 0.29297, shown "0.293", and 300 / 768 = 0.390625,
  // shown "0.391".
  QCOMPARE(Details(onXga),
           (QStringList{"1", program->ctx.env.DrumPicture[0], " 300", " 300", "0.293", "0.391"}));
}

void PictureDialogsTest::boxDialogStretchesAgainstScreen3Boxes() {
  auto program = PicturesProgram({1024, 768});
  EnvironmentData& e = program->ctx.env;
  e.BoxCount = 6;
  e.KindCount = 6;
  // A picture wider than a 16-bit field holds.
  WritePicture(e.Screen3Picture[1], {40000, 2});
  GMSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // The box size comes from the settings' box count, not from the screen size; the ratios below
  // are taken against it: 320 / 333 = 0.961 and 320 / 376 = 0.851.
  QCOMPARE(dialog.LB1->text(), QStringLiteral(" 333 × 376 dot"));
  QCOMPARE(Details(dialog),
           (QStringList{"1", e.Screen3Picture[0], " 320", " 320", "0.961", "0.851"}));
  const QSize frame = dialog.grid->DRMCON[0]->size();
  QCOMPARE(frame.height(), frame.width() * 376 / 333);

  // Frame 1 is selected before registering, so the 40000-pixel picture is the current one when the
  // sizes are stored.
  QTest::mouseClick(dialog.grid->DRMCON[1], Qt::LeftButton);
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  QCOMPARE(Said(program->prompter), (QStringList{Ask(kRegister, MessageIcon::Information),
                                                 Say(kRegistered, MessageIcon::Information)}));
  const EnvironmentData saved = SavedEnvironment(*program);
  QCOMPARE(saved.Screen3PicWidthPx[0], qint16(320));
  // Stored sizes are (pixels + 4) x 15 next to the plain pixel count: (320 + 4) x 15 = 4860.
  QCOMPARE(saved.Screen3PicWidth[0], qint16(4860));  // (320 + 4) x 15
  QCOMPARE(saved.Screen3PicHeight[0], qint16(4860));
  // Both of picture 2's width fields clamp to 32767: the 40000 pixels, and (40000 + 4) x 15 =
  // 600060.
  QCOMPARE(saved.Screen3PicWidthPx[1], qint16(32767));
  QCOMPARE(saved.Screen3PicWidth[1], qint16(32767));
  QCOMPARE(saved.Screen3PicHeightPx[1], qint16(2));
  // The 2-pixel height is stored unclamped: (2 + 4) x 15 = 90.
  QCOMPARE(saved.Screen3PicHeight[1], qint16(90));
}

void PictureDialogsTest::clickSelectsOnlyFramesInUse() {
  auto program = PicturesProgram();
  // With six kinds, frames 0 to 5 can be chosen and frames 6 to 11 are beyond the count.
  program->ctx.env.KindCount = 6;
  GMSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QTest::mouseClick(dialog.grid->DRMCON[3], Qt::LeftButton);
  QCOMPARE(dialog.selectedPicture(), 3);
  for (int i = 0; i < 12; ++i)
    QCOMPARE(dialog.grid->DRMCON[i]->frameStyle() == QFrame::NoFrame, i == 3);
  // The number label is one-based: frame index 3 shows "4".
  QCOMPARE(dialog.LNM[0]->text(), QStringLiteral("4"));
  QVERIFY(program->prompter.calls.isEmpty());

  // Index 6 equals KindCount, the first refused frame: a warning, with selection and details left
  // on frame 3.
  QTest::mouseClick(dialog.grid->DRMCON[6], Qt::LeftButton);
  QCOMPARE(Said(program->prompter), QStringList{Say(kTooFew, MessageIcon::Warning)});
  QCOMPARE(dialog.selectedPicture(), 3);
  QCOMPARE(dialog.LNM[0]->text(), QStringLiteral("4"));
}

void PictureDialogsTest::doubleClickChoosesAFile_data() {
  QTest::addColumn<bool>("drums");
  QTest::addColumn<int>("frame");
  // The frame whose stored path the file prompt is expected to open with, or -1 when no file
  // prompt may be shown.
  QTest::addColumn<int>("chosenFor");  // -1: no file dialog
  QTest::addColumn<QStringList>("messages");
  QTest::newRow("drums, frame in use") << true << 2 << 2 << QStringList();
  // The drum dialog chooses for the frame selected before the refused click.
  QTest::newRow("drums, beyond the count") << true << 9 << 1 << QStringList{kTooFew};
  QTest::newRow("boxes, frame in use") << false << 2 << 2 << QStringList();
  // The box dialog refuses the double click outright and asks for no file.
  QTest::newRow("boxes, beyond the count") << false << 9 << -1 << QStringList{kTooFew};
}

void PictureDialogsTest::doubleClickChoosesAFile() {
  QFETCH(bool, drums);
  QFETCH(int, frame);
  QFETCH(int, chosenFor);
  QFETCH(QStringList, messages);
  auto program = PicturesProgram();
  EnvironmentData& e = program->ctx.env;
  e.KindCount = 6;
  const QString chosen = program->path(QStringLiteral("new.bmp"));
  WritePicture(chosen, {160, 96});
  program->prompter.fileAnswers = {chosen};
  // A copy taken before the dialog opens, to show later that the shared settings were not written.
  const EnvironmentData before = e;

  std::unique_ptr<PictureKindsDialog> dialog;
  if (drums)
    dialog = std::make_unique<GMSET02>(program->ctx);
  else
    dialog = std::make_unique<GMSET01>(program->ctx);
  QVERIFY(ShowActive(*dialog));
  // Frame 1 is selected first; the "beyond the count" rows rely on it staying selected.
  QTest::mouseClick(dialog->grid->DRMCON[1], Qt::LeftButton);
  DoubleClick(dialog->grid->DRMCON[frame]);

  QStringList said;
  // File-prompt calls are checked as they come; every other call's text is gathered so the
  // messages can be compared in order.
  for (const ScriptedPrompter::Call& call : program->prompter.calls) {
    if (call.kind != ScriptedPrompter::Kind::OpenFile) {
      said << call.text;
      continue;
    }
    QVERIFY(chosenFor >= 0);
    QCOMPARE(call.title, QStringLiteral("ドラム画像の指定"));
    QCOMPARE(call.filter, QtFileFilter(kPictureFilter));
    const std::array<QString, 12>& paths = drums ? before.DrumPicture : before.Screen3Picture;
    // The prompt starts from the frame's current stored path.
    QCOMPARE(call.text, paths[chosenFor]);
  }
  QCOMPARE(said, messages);
  if (chosenFor < 0) {
    // The scripted file answer is still queued, which shows no file prompt was shown.
    QCOMPARE(program->prompter.fileAnswers.size(), size_t(1));
    return;
  }
  QCOMPARE(dialog->LNM[1]->text(), chosen);
  // The width detail of the 160 x 96 choice, padded with a leading space like the other sizes.
  QCOMPARE(dialog->LNM[2]->text(), QStringLiteral(" 160"));
  QCOMPARE(dialog->grid->DRMCON[chosenFor]->path(), chosen);
  // Only "登録(&U)" stores the choice.
  dialog->reject();
  const std::array<QString, 12>& shared = drums ? e.DrumPicture : e.Screen3Picture;
  QCOMPARE(shared[chosenFor], (drums ? before.DrumPicture : before.Screen3Picture)[chosenFor]);
}

void PictureDialogsTest::chosenPathsMustBeStorable() {
  auto program = PicturesProgram();
  // A file name with a Hangul character, which the dialogs refuse to take as a stored path.
  const QString unstorable = program->path(QStringLiteral("한.bmp"));
  WritePicture(unstorable, {10, 10});
  program->prompter.fileAnswers = {unstorable};
  GMSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  DoubleClick(dialog.grid->DRMCON[0]);
  // The refusal is a warning whose text quotes the offending name.
  QCOMPARE(program->prompter.calls.last().icon, MessageIcon::Warning);
  QVERIFY(program->prompter.calls.last().text.contains(QStringLiteral("한")));
  // Both the details and the frame keep the old stored path.
  QCOMPARE(dialog.LNM[1]->text(), program->ctx.env.Screen3Picture[0]);
  QCOMPARE(dialog.grid->DRMCON[0]->path(), program->ctx.env.Screen3Picture[0]);
}

void PictureDialogsTest::registerBuildsBothStripsAndSaves() {
  auto program = PicturesProgram();
  const QString chosen = program->path(QStringLiteral("new.bmp"));
  WritePicture(chosen, {16, 16}, Qt::green);
  program->prompter.fileAnswers = {chosen};
  GMSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  DoubleClick(dialog.grid->DRMCON[2]);
  // Clearing drops the calls recorded during the double click, so only the register exchange is
  // compared.
  program->prompter.clear();
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  QCOMPARE(Said(program->prompter), (QStringList{Ask(kRegister, MessageIcon::Information),
                                                 Say(kRegistered, MessageIcon::Information)}));
  QVERIFY(dialog.stripsSaved());
  // A successful register closes the dialog.
  QVERIFY(!dialog.isVisible());
  QCOMPARE(SavedEnvironment(*program).DrumPicture[2], chosen);
  // The choice reaches both the saved settings file and the shared settings in memory.
  QCOMPARE(program->ctx.env.DrumPicture[2], chosen);
  for (StripDirection dir : {StripDirection::Vertical, StripDirection::Horizontal}) {
    QString problem;
    const auto cells = OpenDrumStrip(program->ctx, dir, &problem);
    QVERIFY2(cells, qPrintable(problem));
    // Pixel (20,20) lies outside the 16 x 16 green picture's own size, so the picture is stretched
    // to fill its cell.
    QCOMPARE(cells->cell(2).pixelColor(20, 20), QColor(Qt::green));
    // Cells past the six kinds repeat from kind 0, so cell 6 shows drum 1's (30,0,0) and cell 7
    // drum 2's (60,0,0), in both strips.
    QCOMPARE(cells->cell(6).pixelColor(20, 20), QColor(30, 0, 0));  // kind 0 again
    QCOMPARE(cells->cell(7).pixelColor(20, 20), QColor(60, 0, 0));  // kind 1 again
  }
}

void PictureDialogsTest::declinedBuildStoresNothing() {
  auto program = PicturesProgram();
  // With drum 4 gone, opening the dialog gives kNotFound, and each strip build stops to ask
  // whether to force it.
  QVERIFY(QFile::remove(program->ctx.env.DrumPicture[3]));
  const QByteArray settings = program->readFile(kEnvironmentFileName);
  GMSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(Said(program->prompter), QStringList{Say(kNotFound, MessageIcon::Error)});
  program->prompter.clear();
  // Yes to registering, then No to forcing the vertical strip and No to forcing the horizontal
  // one.
  program->prompter.yesNoAnswers = {true, false, false};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  // No "登録しました！": nothing was registered, and the dialog stays for a fix.
  QCOMPARE(Said(program->prompter), (QStringList{Ask(kRegister, MessageIcon::Information),
                                                 Ask(kVerticalFailed, MessageIcon::Error),
                                                 Ask(kHorizontalFailed, MessageIcon::Error)}));
  QVERIFY(dialog.isVisible());
  QVERIFY(!StripsExist(*program));
  // The settings file is unchanged byte for byte.
  QCOMPARE(program->readFile(kEnvironmentFileName), settings);
  // No hidden file whose name contains "pomu-save" may be left in the folder after the declined
  // build.
  QCOMPARE(QDir(program->folder.path()).entryList(QDir::Hidden | QDir::Files).filter("pomu-save"),
           QStringList());
}

void PictureDialogsTest::failedStripSaveIsToldOnceWithCauseAndFolder() {
  auto program = PicturesProgram();
  // Folders in the strips' places cannot be replaced, whatever rights the test has.
  for (StripDirection dir : {StripDirection::Vertical, StripDirection::Horizontal})
    QVERIFY(QDir(program->folder.path()).mkdir(DrumStripFileName(dir)));
  const QByteArray settings = program->readFile(kEnvironmentFileName);
  GMSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  program->prompter.clear();
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  // One message for the one cause of both strips, naming it and the folder,
  // and no "登録しました！" after it: nothing was registered.
  const QStringList texts = program->prompter.texts();
  // Only the register question and a single failure message: no second failure message and no
  // registered reply.
  QCOMPARE(texts.size(), 2);
  QCOMPARE(texts[0], kRegister);
  const QString told = texts[1];
  QVERIFY2(told.startsWith("ドラム画像データが保存できません！\n原因: "), qPrintable(told));
  QVERIFY2(told.contains("フォルダー: " + program->folder.path()), qPrintable(told));
  // Both strips fail for the same cause, yet the cause appears once.
  QCOMPARE(told.count("原因: "), 1);
  QCOMPARE(program->prompter.calls.last().icon, MessageIcon::Warning);
  QVERIFY(!dialog.stripsSaved());
  QVERIFY(dialog.isVisible());
  QCOMPARE(program->readFile(kEnvironmentFileName), settings);
}

void PictureDialogsTest::forcedBuildSavesWhatWasPainted() {
  auto program = PicturesProgram();
  QVERIFY(QFile::remove(program->ctx.env.DrumPicture[3]));
  GMSET02 dialog(program->ctx);
  program->prompter.clear();
  // Yes to registering and yes to forcing each strip, so the registered reply follows both failure
  // prompts.
  program->prompter.yesNoAnswers = {true, true, true};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  QCOMPARE(program->prompter.texts(),
           (QStringList{kRegister, kVerticalFailed, kHorizontalFailed, kRegistered}));
  const auto cells = OpenDrumStrip(program->ctx, StripDirection::Vertical, nullptr);
  QVERIFY(cells);
  // Cell 2 shows drum 3's own (90,0,0).
  QCOMPARE(cells->cell(2).pixelColor(20, 20), QColor(90, 0, 0));
  const QColor background = cells->cell(3).pixelColor(20, 20);
  // Cell 3, drum 4's place, is not drum 4's colour but the background.
  QVERIFY(background != QColor(120, 0, 0));
  // Cell 7, which shows kind 1 in a full build, has the same background, so nothing was painted
  // after the missing picture.
  QCOMPARE(cells->cell(7).pixelColor(20, 20), background);
}

void PictureDialogsTest::automaticRebuildClosesByItself_data() {
  QTest::addColumn<bool>("pictureMissing");
  QTest::addColumn<bool>("force");
  QTest::addColumn<bool>("saved");
  QTest::newRow("all pictures") << false << false << true;
  QTest::newRow("picture missing, declined") << true << false << false;
  QTest::newRow("picture missing, forced") << true << true << true;
}

void PictureDialogsTest::automaticRebuildClosesByItself() {
  QFETCH(bool, pictureMissing);
  QFETCH(bool, force);
  QFETCH(bool, saved);
  auto program = PicturesProgram();
  if (pictureMissing) QVERIFY(QFile::remove(program->ctx.env.DrumPicture[5]));
  // -1 puts the dialog into the automatic rebuild it runs on its own.
  program->ctx.env.PictureRebuild = -1;
  // One answer for each strip's force prompt, used only in the rows where a picture is missing.
  program->prompter.yesNoAnswers = {force, force};
  const QByteArray settings = program->readFile(kEnvironmentFileName);
  GMSET02 dialog(program->ctx);
  QElapsedTimer timer;
  timer.start();
  // exec returns without input, and only after at least 100 ms.
  dialog.exec();  // closes by itself
  QVERIFY(timer.elapsed() >= 100);
  QCOMPARE(dialog.stripsSaved(), saved);
  QCOMPARE(StripsExist(*program), saved);
  // The rebuilt message comes only when the strips were saved, under its own title and with the
  // information icon.
  QCOMPARE(program->prompter.texts().contains(kRebuilt), saved);
  if (saved) {
    QCOMPARE(program->prompter.calls.last().title, QStringLiteral("画像設定"));
    QCOMPARE(program->prompter.calls.last().icon, MessageIcon::Information);
  }
  // The caller saves the settings.
  QCOMPARE(program->readFile(kEnvironmentFileName), settings);
}

void PictureDialogsTest::shiftRightClickOnlyAsksForSetup_data() {
  QTest::addColumn<bool>("yes");
  QTest::newRow("yes") << true;
  QTest::newRow("no") << false;
}

void PictureDialogsTest::shiftRightClickOnlyAsksForSetup() {
  QFETCH(bool, yes);
  auto program = PicturesProgram();
  // The one answer goes to the setup question.
  program->prompter.yesNoAnswers = {yes};
  GMSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  ShiftRightPress(dialog.CmdUp);
  QCOMPARE(Said(program->prompter),
           QStringList{Ask(QStringLiteral("インストール時のソフトウェア設定が選択されました!\n"
                                          "次回の起動時にすべての設定が出荷時に戻ります。\n"
                                          "実行しますか?"),
                           MessageIcon::Warning)});
  // Yes stores -1 in the saved settings and No stores 0; either way the request is written, not
  // only the yes.
  QCOMPARE(SavedEnvironment(*program).SetupPending, qint16(yes ? -1 : 0));
  // Yes closes the dialog; No leaves it open.
  QCOMPARE(dialog.isVisible(), !yes);
  // The request builds no strips, whichever the answer.
  QVERIFY(!StripsExist(*program));
  // A right click without Shift is no request.
  program->prompter.clear();
  if (!yes) {
    // Only in the No row is the dialog still there for a second press.
    QTest::mouseClick(dialog.CmdUp, Qt::RightButton);
    QVERIFY(program->prompter.calls.isEmpty());
  }
}

void PictureDialogsTest::startUpRebuildsStripsForANewScreen_data() {
  QTest::addColumn<bool>("pictureMissing");
  QTest::newRow("pictures there") << false;
  QTest::newRow("picture missing, build declined") << true;
}

void PictureDialogsTest::startUpRebuildsStripsForANewScreen() {
  QFETCH(bool, pictureMissing);
  auto program = PicturesProgram({80, 60});
  ProgramContext& ctx = program->ctx;
  // The start-up check's rebuild hook runs the drum dialog modally and reports whether it saved
  // the strips.
  ctx.hooks.rebuildDrumPictures = [&ctx] {
    GMSET02 dialog(ctx);
    dialog.exec();
    return dialog.stripsSaved();
  };
  if (pictureMissing) QVERIFY(QFile::remove(ctx.env.DrumPicture[0]));
  // A stored size of 64 x 48 against the 80 x 60 screen makes CheckScreenSize call the rebuild
  // hook.
  ctx.env.SavedScreenSize = {64, 48};
  program->prompter.clear();
  CheckScreenSize(ctx);
  QCOMPARE(StripsExist(*program), !pictureMissing);
  const EnvironmentData saved = SavedEnvironment(*program);
  // A rebuild that did not happen is tried again at the next start.
  QCOMPARE(saved.SavedScreenSize[0], qint16(pictureMissing ? 0 : 80));
  QCOMPARE(saved.SavedScreenSize[1], qint16(pictureMissing ? 0 : 60));
  // The automatic-rebuild flag is stored cleared in both rows.
  QCOMPARE(saved.PictureRebuild, qint16(0));
  if (!pictureMissing) {
    QVERIFY(OpenDrumStrip(ctx, StripDirection::Horizontal, nullptr));
    return;
  }
  // The missing picture is put back at the same path before the next start.
  WritePicture(ctx.env.DrumPicture[0], {32, 32});
  program->prompter.clear();
  // The next start begins from what the first one saved, stored size 0 x 0 included, on the 80 x
  // 60 screen.
  ctx.env = saved;
  ctx.env.ScreenWidth = ctx.env.StartScreenWidth = 80;
  ctx.env.ScreenHeight = ctx.env.StartScreenHeight = 60;
  CheckScreenSize(ctx);
  QVERIFY(program->prompter.texts().contains(kRebuilt));
  QVERIFY(StripsExist(*program));
  QCOMPARE(SavedEnvironment(*program).SavedScreenSize[0], qint16(80));
}

// QTEST_MAIN makes the main function; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this file.
QTEST_MAIN(PictureDialogsTest)
#include "picture_dialogs_test.moc"
