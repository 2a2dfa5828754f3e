/*
 * Tests for the KSET03 sound dialog, which picks one sound file per row, plays it and opens a
 * volume control. Each test wraps the dialog in SoundDialog, which supplies a fake program starter
 * and a recording sound player that the test can inspect. Rows are filled from the saved
 * environment file rather than the shared settings. A row is selected by focus or by its browse
 * button, and the selected row is highlighted and named in LB1. The register button asks for
 * confirmation, saves and closes; closing without it leaves everything stored alone.
 */
#include "dialogs/settings/kset03_sounds.h"
#include "support/factory_program.h"
#include "support/fake_platform.h"
#include "ui/dialogs/dialog_driver.h"
#include "ui/screens/screen_fakes.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace dialog_driver;

namespace {

// Sets a known volume command so that volumeControl can check the exact command line started.
std::unique_ptr<TestProgram> FactoryProgram() {
  auto program = FactorySettingsProgram();
  program->ctx.run.VolumeCommand = QStringLiteral("mixer --output");
  return program;
}

// The dialog with a recording player, kept for the test to read.
struct SoundDialog {
  // The raw player pointer is taken before ownership moves into the dialog, so it stays usable
  // while the dialog lives.
  explicit SoundDialog(TestProgram& program) {
    auto recording = std::make_unique<RecordingSoundPlayer>();
    player = recording.get();
    dialog = std::make_unique<KSET03>(program.ctx, starter, std::move(recording));
  }
  // The dialog is handed this starter, and tests set its result and read what it started
  // afterwards.
  FakeProgramStarter starter;
  RecordingSoundPlayer* player = nullptr;
  // Declared last, so the dialog is destroyed before the starter and the player it uses.
  std::unique_ptr<KSET03> dialog;
};

// Reads the environment file afresh on each call, so it reflects what was last written.
std::array<QString, 6> SavedFiles(const TestProgram& program) {
  return SavedEnvironment(program).SoundFiles;
}

// The box's Base palette colour is what marks the selected row.
QColor BoxColour(const QLineEdit* box) { return box->palette().color(QPalette::Base); }

const QColor kSelected(0xC0, 0xFF, 0xC0);

}  // namespace

class SoundSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void loadRereadsTheFile();
  void testPlaysTheRowSelectedLast();
  void volumeControl_data();
  void volumeControl();
  void registerStoresTheChosenFiles();
  void failedSaveSaysSoAndCloses();
  void closingWithoutRegisterChangesNothing();
};

// The unsaved path on the shared settings must not appear, since the rows are reread from the
// file.
void SoundSettingsTest::loadRereadsTheFile() {
  auto program = FactoryProgram();
  program->ctx.env.SoundFiles[1] = QStringLiteral("/unsaved/edit.wav");
  SoundDialog sound(*program);
  KSET03& dialog = *sound.dialog;
  QVERIFY(ShowActive(dialog));
  for (int row = 0; row < KSET03::kRows; ++row)
    QCOMPARE(dialog.sxdtxt[row]->text(), SavedFiles(*program)[row]);
  QVERIFY(dialog.sxdtxt[0]->isReadOnly());
  // Row 0 starts selected, so it alone is highlighted.
  QCOMPARE(dialog.selectedRow(), 0);
  QCOMPARE(dialog.LB1->text(), QStringLiteral("(動作音)"));
  QCOMPARE(BoxColour(dialog.sxdtxt[0]), kSelected);
  QVERIFY(BoxColour(dialog.sxdtxt[1]) != kSelected);
}

void SoundSettingsTest::testPlaysTheRowSelectedLast() {
  auto program = FactoryProgram();
  SoundDialog sound(*program);
  KSET03& dialog = *sound.dialog;
  QVERIFY(ShowActive(dialog));
  const QString small = dialog.sxdtxt[2]->text();
  const QString miss = dialog.sxdtxt[3]->text();

  // Giving a box focus is enough to select its row and move the highlight.
  MoveTo(dialog.sxdtxt[2]);  // selected by the focus
  QCOMPARE(dialog.LB1->text(), QStringLiteral("(小当音)"));
  QCOMPARE(BoxColour(dialog.sxdtxt[2]), kSelected);
  QVERIFY(BoxColour(dialog.sxdtxt[0]) != kSelected);
  QTest::mouseClick(dialog.CmdTst, Qt::LeftButton);

  // A browse click selects its row before the file prompt opens, so a cancelled prompt still
  // changes the selection but not the text.
  QTest::mouseClick(dialog.CmdSer[3], Qt::LeftButton);  // selected by 参照, then cancelled
  QCOMPARE(dialog.selectedRow(), 3);
  QCOMPARE(dialog.sxdtxt[3]->text(), miss);
  // After the cancelled browse, the working directory is the program folder.
  QCOMPARE(QDir::current().canonicalPath(), QDir(program->ctx.programFolder).canonicalPath());
  QTest::mouseClick(dialog.CmdTst, Qt::LeftButton);
  QTest::mouseClick(dialog.MMControl1, Qt::LeftButton);

  // The log shows each file opened, played and closed in turn: first row 2, then row 3.
  QCOMPARE(sound.player->log,
           (QStringList{"open " + small, "play", "close", "open " + miss, "play", "close"}));
}

// In one row the starter succeeds and nothing is said; in the other it fails and a single warning
// is expected.
void SoundSettingsTest::volumeControl_data() {
  QTest::addColumn<bool>("starts");
  QTest::addColumn<QStringList>("said");
  QTest::newRow("mixer started") << true << QStringList();
  QTest::newRow("no mixer") << false
                            << QStringList{Say(QStringLiteral("ﾎﾞﾘｭｰﾑの設定ができません！\n"
                                                              "ｺﾝﾄﾛｰﾙﾊﾟﾈﾙのｻｳﾝﾄﾞ、ｵｰﾃﾞｨｵﾃﾞﾊﾞｲｽで\n"
                                                              "ｼｽﾃﾑの音量を調節するで\n"
                                                              "詳細設定で調節してください。"),
                                               MessageIcon::Warning)};
}

void SoundSettingsTest::volumeControl() {
  QFETCH(bool, starts);
  QFETCH(QStringList, said);
  auto program = FactoryProgram();
  SoundDialog sound(*program);
  sound.starter.succeeds = starts;
  QVERIFY(ShowActive(*sound.dialog));
  QTest::mouseClick(sound.dialog->CmdVol, Qt::LeftButton);
  // The command is started in both rows; only what the dialog says afterwards differs.
  QCOMPARE(sound.starter.started, QStringList{QStringLiteral("mixer --output")});
  QCOMPARE(Said(program->prompter), said);
}

void SoundSettingsTest::registerStoresTheChosenFiles() {
  auto program = FactoryProgram();
  SoundDialog sound(*program);
  KSET03& dialog = *sound.dialog;
  QVERIFY(ShowActive(dialog));
  const QString chosen = QStringLiteral("/音/ファンファーレ.mid");
  // The answers are consumed in click order: row 1 takes the first and row 4 the second.
  program->prompter.fileAnswers = {chosen, QStringLiteral("/音/\U0001F3B5.wav")};
  QTest::mouseClick(dialog.CmdSer[1], Qt::LeftButton);
  QTest::mouseClick(dialog.CmdSer[4], Qt::LeftButton);  // refused: cannot be stored
  // Row 4 keeps its saved path, which must also survive the register unchanged.
  const QString reach = SavedFiles(*program)[4];
  QCOMPARE(dialog.sxdtxt[4]->text(), reach);
  // Cleared so that Said below lists only the register exchange.
  program->prompter.clear();

  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpd, Qt::LeftButton);

  QCOMPARE(Said(program->prompter),
           (QStringList{Ask(QStringLiteral("設定を登録しますか？"), MessageIcon::Information),
                        Say(QStringLiteral("登録しました。"), MessageIcon::Information)}));
  // The confirmation question carries its own title.
  QCOMPARE(program->prompter.calls.first().title, QStringLiteral("確認"));
  QVERIFY(!dialog.isVisible());
  QCOMPARE(SavedFiles(*program)[1], chosen);
  QCOMPARE(SavedFiles(*program)[4], reach);
  // Registering also updates the shared settings, not only the file.
  QCOMPARE(program->ctx.env.SoundFiles[1], chosen);
}

void SoundSettingsTest::failedSaveSaysSoAndCloses() {
  auto program = FactoryProgram();
  const EnvironmentData before = program->ctx.env;
  SoundDialog sound(*program);
  KSET03& dialog = *sound.dialog;
  QVERIFY(ShowActive(dialog));
  // Nothing can be renamed over a folder: the save fails.
  QVERIFY(QFile::remove(program->path(kEnvironmentFileName)));
  // A folder now stands where the environment file was.
  QVERIFY(QDir(program->ctx.programFolder).mkdir(kEnvironmentFileName));
  program->prompter.fileAnswers = {QStringLiteral("/s/new.wav")};
  QTest::mouseClick(dialog.CmdSer[0], Qt::LeftButton);
  program->prompter.clear();
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpd, Qt::LeftButton);

  // One message for the one fault: the save's own, naming the settings file.
  const QStringList texts = program->prompter.texts();
  QCOMPARE(texts.size(), 2);  // the question, then the failed save
  QVERIFY2(texts.last().startsWith(QStringLiteral("環境データを保存できません！")),
           qPrintable(texts.last()));
  QVERIFY(!texts.contains(QStringLiteral("データが不正です。")));
  QVERIFY(!texts.contains(QStringLiteral("登録しました。")));
  QVERIFY(!dialog.isVisible());
  // The shared settings keep their old values even though the dialog closed after the failed save.
  QCOMPARE(program->ctx.env, before);
}

void SoundSettingsTest::closingWithoutRegisterChangesNothing() {
  auto program = FactoryProgram();
  const EnvironmentData before = program->ctx.env;
  const QByteArray file = program->readFile(kEnvironmentFileName);
  SoundDialog sound(*program);
  KSET03& dialog = *sound.dialog;
  QVERIFY(ShowActive(dialog));
  program->prompter.fileAnswers = {QStringLiteral("/s/new.wav")};
  QTest::mouseClick(dialog.CmdSer[2], Qt::LeftButton);
  // The box shows the browsed path, but the close below must not store it anywhere.
  QCOMPARE(dialog.sxdtxt[2]->text(), QStringLiteral("/s/new.wav"));
  dialog.close();
  QCOMPARE(program->ctx.env, before);
  QCOMPARE(program->readFile(kEnvironmentFileName), file);
}

QTEST_MAIN(SoundSettingsTest)
#include "kset03_sounds_test.moc"
