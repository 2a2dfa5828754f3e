// The start-up picture setting: preview, size and ratio labels, the chooser,
// the register and the self-closing store after a picture rebuild.
#include "dialogs/system/ctsset7_start_screen.h"
#include "dialogs/common/option_pair.h"
#include "engine/data_files.h"
#include "engine/file_filter.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace dialog_driver;

namespace {

// The filter as the settings give it, in pipe-separated form. It is compared after QtFileFilter
// converts it.
const QString kStoredFilter =
    QStringLiteral("画像ﾌｧｲﾙ(BMP/GIF/JPG)|*.BMP;*.GIF;*.JPG|すべてのファイル(*.*)|*.*");
// Shown only when registering changes whether the start-up picture is on, as the rows in
// registering_data show.
const QString kChanged =
    QStringLiteral("起動画面が変更されました！\n次回の起動から有効になります。");

// Writes a solid picture of the given size into the program folder and returns its path.
QString MakePicture(const TestProgram& program, const QString& name, QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const QString path = program.path(name);
  picture.save(path);
  return path;
}

// Width, height and the two screen-to-picture ratios, in the order the data rows list them.
QStringList SizeLabels(const CTSSET7& dialog) {
  return {dialog.LXN3->text(), dialog.LXN4->text(), dialog.LXN5->text(), dialog.LXN6->text()};
}

// True when no file whose name starts with "backgam" exists in the program folder.
bool NoBackgroundPictureMade(const TestProgram& program) {
  return QDir(program.folder.path())
      .entryList({QStringLiteral("backgam*")}, QDir::Files, QDir::NoSort)
      .isEmpty();
}

}  // namespace

class StartScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void labelsAndPreview_data();
  void labelsAndPreview();
  void choosingAPicture();
  void registering_data();
  void registering();
  void closesByItselfAfterARebuild();
};

void StartScreenTest::labelsAndPreview_data() {
  QTest::addColumn<QSize>("screen");
  QTest::addColumn<QSize>("picture");  // empty: no file at the stored path
  QTest::addColumn<QString>("stored");
  // -1 means the start-up picture is on and 0 means it is off.
  QTest::addColumn<int>("on");
  QTest::addColumn<QStringList>("labels");
  QTest::addColumn<QSize>("preview");

  const QSize fourThree(1024, 768);
  // 1024/512 and 768/384 both give 2.000. The 213x160 preview keeps the screen's 4:3 shape.
  QTest::newRow("half the screen")
      << fourThree << QSize(512, 384) << "start.bmp" << -1
      << QStringList{" 512", " 384", "2.000", "2.000"} << QSize(213, 160);
  // 1920/1000 gives 1.920 and 1080/333 gives 3.243. The preview becomes 213x120 to follow the wide
  // screen.
  QTest::newRow("wide screen, odd picture")
      << QSize(1920, 1080) << QSize(1000, 333) << "start.bmp" << -1
      << QStringList{"1000", " 333", "1.920", "3.243"} << QSize(213, 120);
  // With no picture the labels stay empty, but the preview is still sized from the screen.
  QTest::newRow("no picture chosen")
      << fourThree << QSize() << "" << -1 << QStringList{"", "", "", ""} << QSize(213, 160);
  QTest::newRow("picture file gone")
      << fourThree << QSize() << "gone.bmp" << -1 << QStringList{"", "", "", ""} << QSize(213, 160);
  // When the option is off the labels stay empty even though the picture exists.
  QTest::newRow("picture switched off") << fourThree << QSize(512, 384) << "start.bmp" << 0
                                        << QStringList{"", "", "", ""} << QSize(213, 160);
  // A screen taller than wide: the preview narrows instead of running
  // into the controls below.
  QTest::newRow("portrait screen")
      << QSize(768, 1024) << QSize(512, 384) << "start.bmp" << -1
      << QStringList{" 512", " 384", "1.500", "2.667"} << QSize(123, 164);
}

void StartScreenTest::labelsAndPreview() {
  QFETCH(QSize, screen);
  QFETCH(QSize, picture);
  QFETCH(QString, stored);
  QFETCH(int, on);
  QFETCH(QStringList, labels);
  QFETCH(QSize, preview);
  auto program = FactorySettingsProgram();
  // Set before the dialog is built, because LB2 and the preview size are read from it.
  program->screen = screen;
  if (!picture.isEmpty()) MakePicture(*program, stored, picture);
  program->ctx.env.StartScreenOn = static_cast<qint16>(on);
  program->ctx.env.StartScreenPicture = stored.isEmpty() ? QString() : program->path(stored);

  CTSSET7 dialog(program->ctx);
  QCOMPARE(dialog.LB2->text(),
           QStringLiteral("%1 ×%2 dot").arg(screen.width()).arg(screen.height()));
  QCOMPARE(SizeLabels(dialog), labels);
  QCOMPARE(dialog.PIC2->size(), preview);
  // A pixmap is loaded exactly when the size labels are filled.
  QCOMPARE(dialog.PIC2->pixmap().isNull(), labels.first().isEmpty());
  QCOMPARE(dialog.OP3->isChecked(), on == -1);
  QCOMPARE(dialog.TXT2->text(), program->ctx.env.StartScreenPicture);
  // Building the dialog raises no prompt in any row.
  QVERIFY(program->prompter.calls.isEmpty());
}

void StartScreenTest::choosingAPicture() {
  auto program = FactorySettingsProgram();
  const QString first = MakePicture(*program, QStringLiteral("first.bmp"), {256, 192});
  const QString second = MakePicture(*program, QStringLiteral("second.jpg"), {2048, 1536});
  program->ctx.env.StartScreenPicture = first;
  CTSSET7 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(SizeLabels(dialog), (QStringList{"", "", "", ""}));  // shown only while on

  // Cancelled: nothing changes.
  QTest::mouseClick(dialog.CmdB, Qt::LeftButton);
  // With no file answer queued, the chooser returns as cancelled. Its one recorded call shows the
  // title, the starting path and the filter.
  QCOMPARE(program->prompter.calls.size(), 1);
  const ScriptedPrompter::Call call = program->prompter.calls.first();
  QCOMPARE(call.kind, ScriptedPrompter::Kind::OpenFile);
  QCOMPARE(call.title, QStringLiteral("起動画面の指定"));
  QCOMPARE(call.text, first);
  QCOMPARE(call.filter, QtFileFilter(kStoredFilter));
  QCOMPARE(dialog.TXT2->text(), first);

  program->prompter.fileAnswers = {second};
  QTest::mouseClick(dialog.CmdB, Qt::LeftButton);
  QCOMPARE(dialog.TXT2->text(), QDir::toNativeSeparators(second));
  // Both ratios are below 1 because this picture is larger than the screen.
  QCOMPARE(SizeLabels(dialog), (QStringList{"2048", "1536", "0.500", "0.500"}));
  QVERIFY(!dialog.PIC2->pixmap().isNull());
  // Choosing a file also changes the working directory to the program folder.
  QCOMPARE(QDir::currentPath(), QDir(program->folder.path()).canonicalPath());
  // Held by the dialog only until it is registered.
  QCOMPARE(program->ctx.env.StartScreenPicture, first);
  // The file still holds the factory's empty path.
  QCOMPARE(SavedEnvironment(*program).StartScreenPicture, QString());

  // A path the settings file cannot hold is refused with its character.
  program->prompter.fileAnswers = {program->path(QStringLiteral("😀.bmp"))};
  QTest::mouseClick(dialog.CmdB, Qt::LeftButton);
  QCOMPARE(program->prompter.texts().last(),
           QStringLiteral("「😀」は保存できない文字です。別の文字を使ってください。"));
  // The refused path leaves the previous choice in the text field.
  QCOMPARE(dialog.TXT2->text(), QDir::toNativeSeparators(second));
}

void StartScreenTest::registering_data() {
  QTest::addColumn<int>("storedOn");
  QTest::addColumn<bool>("chooseOn");
  QTest::addColumn<QStringList>("said");
  const QString ask = QStringLiteral("設定を登録しますか？");
  const QString done = QStringLiteral("登録しました。");
  // The change message appears only in rows where the chosen option differs from the stored one.
  QTest::newRow("switched on") << 0 << true << QStringList{ask, kChanged, done};
  QTest::newRow("switched off") << -1 << false << QStringList{ask, kChanged, done};
  QTest::newRow("option unchanged") << -1 << true << QStringList{ask, done};
}

void StartScreenTest::registering() {
  QFETCH(int, storedOn);
  QFETCH(bool, chooseOn);
  QFETCH(QStringList, said);
  auto program = FactorySettingsProgram();
  const QString picture = MakePicture(*program, QStringLiteral("start.bmp"), {320, 240});
  program->ctx.env.StartScreenOn = static_cast<qint16>(storedOn);
  SaveEnvironment(program->ctx);
  program->prompter.clear();
  CTSSET7 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  program->prompter.fileAnswers = {picture};
  QTest::mouseClick(dialog.CmdB, Qt::LeftButton);
  (chooseOn ? dialog.OP3 : dialog.OP4)->click();

  // No closes nothing and stores nothing.
  program->prompter.yesNoAnswers = {false};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  QVERIFY(dialog.isVisible());
  QCOMPARE(SavedEnvironment(*program).StartScreenOn, qint16(storedOn));
  // Clears the prompts from the refused attempt, so only the second attempt's messages are
  // compared.
  program->prompter.clear();

  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  QCOMPARE(program->prompter.texts(), said);
  QVERIFY(!dialog.isVisible());
  const EnvironmentData saved = SavedEnvironment(*program);
  // On is stored as -1 and off as 0, and the chosen path is stored with native separators.
  QCOMPARE(saved.StartScreenOn, qint16(chooseOn ? -1 : 0));
  QCOMPARE(saved.StartScreenPicture, QDir::toNativeSeparators(picture));
  QCOMPARE(program->ctx.env.StartScreenPicture, saved.StartScreenPicture);
  QVERIFY(NoBackgroundPictureMade(*program));
}

void StartScreenTest::closesByItselfAfterARebuild() {
  auto program = FactorySettingsProgram();
  // With a picture rebuild pending, the dialog arms ENDTM2 as soon as it is constructed.
  program->ctx.env.PictureRebuild = -1;
  program->ctx.env.StartScreenOn = -1;
  program->ctx.env.StartScreenPicture =
      MakePicture(*program, QStringLiteral("start.bmp"), {320, 240});
  CTSSET7 dialog(program->ctx);
  QVERIFY(dialog.ENDTM2->isActive());
  QCOMPARE(dialog.ENDTM2->interval(), 100);
  dialog.show();
  // The dialog reports the rebuild, stores its settings and closes itself without any click.
  QTRY_VERIFY(!dialog.isVisible());
  QCOMPARE(program->prompter.texts(),
           QStringList{QStringLiteral("背景画像を画面解像度に合わせました。")});
  const EnvironmentData saved = SavedEnvironment(*program);
  QCOMPARE(saved.StartScreenOn, qint16(-1));
  QCOMPARE(saved.StartScreenPicture, program->ctx.env.StartScreenPicture);
  QVERIFY(NoBackgroundPictureMade(*program));
  // Without a rebuild pending the timer stays off.
  program->ctx.env.PictureRebuild = 0;
  CTSSET7 ordinary(program->ctx);
  QVERIFY(!ordinary.ENDTM2->isActive());
}

QTEST_MAIN(StartScreenTest)
#include "ctsset7_start_screen_test.moc"
