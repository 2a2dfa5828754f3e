/*
 * Tests two dialogs. KSET32 sets the text display's colours and font; KSET35 sets the flash: its
 * test run alternating picture and text, its interval bar, its factory value and its picture
 * preview. Each test starts from a factory program. Edits go only to the dialog's `edited()` copy,
 * and the context and the file change only through Register. Colour answers are optionals, so a
 * cancelled colour chooser can be scripted as an empty answer.
 */
#include "core/stored_colour.h"
#include "dialogs/common/scroll_value.h"
#include "dialogs/settings/kset32_text_display.h"
#include "dialogs/settings/kset35_win_flash.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace dialog_driver;
using ColourAnswer = std::optional<quint32>;
// Registering the optional as a metatype lets QTest use it as a data column.
Q_DECLARE_METATYPE(ColourAnswer)

namespace {

void Register(QAbstractButton* button, TestProgram& program) {
  program.prompter.yesNoAnswers = {true};
  QTest::mouseClick(button, Qt::LeftButton);
}

// The Window role of the palette holds the background and the WindowText role holds the text
// colour.
QColor Background(const QWidget* widget) { return widget->palette().color(QPalette::Window); }
QColor TextColour(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

}  // namespace

class ScreenTextDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void textDisplayPreviewShowsTheStoredLook();
  void colourButtonsWriteAtOnce_data();
  void colourButtonsWriteAtOnce();
  void fontButton_data();
  void fontButton();
  void flashTestAlternatesPictureAndText();
  void flashIntervalLoadsAndSaves_data();
  void flashIntervalLoadsAndSaves();
  void flashFactoryValue();
  void flashPreviewShowsTheFirstScreen3Picture();
};

void ScreenTextDialogsTest::textDisplayPreviewShowsTheStoredLook() {
  auto program = FactorySettingsProgram();
  EnvironmentData& e = program->ctx.env;
  e.Screen37BackColor = 0x0000FF;  // red: 0x00BBGGRR
  e.Screen37ForeColor = 0x00FF00;
  // With the face name empty, the dialog has to choose a face of its own, which the checks below
  // observe.
  e.Screen37FontName.clear();
  e.Screen37FontBold = 0;
  // -1 means on and 0 means off, matching the italic and bold checks below.
  e.Screen37FontItalic = -1;
  KSET32 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("環境設定　抽選３、４、５、６、７－画面"));
  // 0x0000FF becomes QColor(255, 0, 0): the low byte is red.
  QCOMPARE(Background(dialog.Picture1), QColor(255, 0, 0));
  QCOMPARE(TextColour(dialog.Label2), QColor(0, 255, 0));
  QCOMPARE(dialog.Label2->text(), QStringLiteral("大当"));
  QCOMPARE(dialog.Label2->font().family(), QStringLiteral("ＭＳ ゴシック"));
  QCOMPARE(dialog.Label2->font().pointSizeF(), 36.0);
  QVERIFY(dialog.Label2->font().italic());
  QVERIFY(!dialog.Label2->font().bold());
  // The empty face became the Gothic face in the edited copy only.
  QCOMPARE(dialog.edited().env.Screen37FontName, QStringLiteral("ＭＳ ゴシック"));
  QVERIFY(program->ctx.env.Screen37FontName.isEmpty());
}

void ScreenTextDialogsTest::colourButtonsWriteAtOnce_data() {
  QTest::addColumn<bool>("textButton");
  QTest::addColumn<ColourAnswer>("answer");
  QTest::addColumn<qint32>("background");
  QTest::addColumn<qint32>("text");
  // Factory: black background, white text.
  QTest::newRow("background") << false << ColourAnswer(0x123456) << 0x123456 << 0xFFFFFF;
  QTest::newRow("text") << true << ColourAnswer(0x00FFFF) << 0 << 0x00FFFF;
  QTest::newRow("cancelled") << false << ColourAnswer() << 0 << 0xFFFFFF;
}

void ScreenTextDialogsTest::colourButtonsWriteAtOnce() {
  QFETCH(bool, textButton);
  QFETCH(ColourAnswer, answer);
  QFETCH(qint32, background);
  QFETCH(qint32, text);
  auto program = FactorySettingsProgram();
  KSET32 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  program->prompter.colourAnswers = {answer};
  QTest::mouseClick(textButton ? dialog.CmdCol2 : dialog.CmdCol1, Qt::LeftButton);
  QCOMPARE(dialog.edited().env.Screen37BackColor, background);
  QCOMPARE(dialog.edited().env.Screen37ForeColor, text);
  QCOMPARE(Background(dialog.Picture1), StoredColour(background));
  QCOMPARE(TextColour(dialog.Label2), StoredColour(text));
  QCOMPARE(program->ctx.env.Screen37BackColor, 0);  // not before 登録
  Register(dialog.CmdUpdate, *program);
  const EnvironmentData saved = SavedEnvironment(*program);
  QCOMPARE(saved.Screen37BackColor, background);
  QCOMPARE(saved.Screen37ForeColor, text);
}

void ScreenTextDialogsTest::fontButton_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<int>("italic");
  QTest::addColumn<QStringList>("said");
  // A storable face is taken as it is, and the italic choice is stored as -1.
  QTest::newRow("chosen") << QStringLiteral("IPAGothic") << QStringLiteral("IPAGothic") << -1
                          << QStringList{};
  // A face the settings file cannot hold is refused; the old font stays.
  QTest::newRow("not storable")
      << QStringLiteral("Font\U0001F004") << QStringLiteral("ＭＳ ゴシック") << 0
      << QStringList{
             Say(QStringLiteral("「\U0001F004」は保存できない文字です。別の文字を使ってください。"),
                 MessageIcon::Warning)};
}

void ScreenTextDialogsTest::fontButton() {
  QFETCH(QString, family);
  QFETCH(QString, stored);
  QFETCH(int, italic);
  QFETCH(QStringList, said);
  auto program = FactorySettingsProgram();
  KSET32 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  FontChoice choice;
  choice.family = family;
  choice.bold = false;
  choice.italic = true;
  program->prompter.fontAnswers = {choice};
  QTest::mouseClick(dialog.CmdPce, Qt::LeftButton);
  // Drops the recorded font-dialog call, so Said compares only the messages that follow it.
  program->prompter.calls.removeFirst();  // the font dialog itself
  QCOMPARE(Said(program->prompter), said);
  const EnvironmentData& e = dialog.edited().env;
  QCOMPARE(e.Screen37FontName, stored);
  QCOMPARE(int(e.Screen37FontItalic), italic);
  QCOMPARE(dialog.Label2->font().family(), stored);
  // The preview's italic follows the stored flag: -1 gives italic and 0 does not.
  QCOMPARE(dialog.Label2->font().italic(), italic == -1);
}

void ScreenTextDialogsTest::flashTestAlternatesPictureAndText() {
  auto program = FactorySettingsProgram();
  // 5 is the bar's lowest value, so the test runs at its fastest pace.
  program->ctx.env.Screen47FlashInterval = 5;
  KSET35 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("環境設定　抽選４、５、６、７－点滅"));
  QCOMPARE(dialog.LBT->text(), QStringLiteral("( 5/100 秒)"));
  QVERIFY(dialog.PIC2->isVisible());

  QTest::mouseClick(dialog.CmdTst, Qt::LeftButton);
  QCOMPARE(dialog.CmdTst->text(), QStringLiteral("STOP"));
  QVERIFY(dialog.testRunning());
  // 5 hundredths of a second gives a 50 ms timer.
  QCOMPARE(dialog.TMR1->interval(), 50);
  // While the test runs, PIC2 is hidden and shown in turn, and each wait sees one swap.
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.PIC2->isVisible(), 1000);
  QTRY_VERIFY_WITH_TIMEOUT(dialog.PIC2->isVisible(), 1000);
  // Moving the bar while the test runs changes its pace.
  dialog.VS1->bar->setValue(30);
  // 30 hundredths gives 300 ms.
  QCOMPARE(dialog.TMR1->interval(), 300);

  QTest::mouseClick(dialog.CmdTst, Qt::LeftButton);
  QCOMPARE(dialog.CmdTst->text(), QStringLiteral("テスト(&Q)"));
  QVERIFY(!dialog.testRunning());
  // Stopping the test leaves the picture shown.
  QVERIFY(dialog.PIC2->isVisible());

  // Closing during a test leaves no timer running.
  QTest::mouseClick(dialog.CmdTst, Qt::LeftButton);
  // Restarts the test so that closing happens while the timer is running.
  dialog.close();
  QVERIFY(!dialog.testRunning());
}

void ScreenTextDialogsTest::flashIntervalLoadsAndSaves_data() {
  QTest::addColumn<int>("stored");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("saved");
  QTest::newRow("fastest") << 5 << QStringLiteral("( 5/100 秒)") << 5;
  // 100 is the top of the bar, so it is kept.
  QTest::newRow("slowest") << 100 << QStringLiteral("( 100/100 秒)") << 100;
  // Beyond the bar: the bar stays at its left end, and that is stored.
  QTest::newRow("too fast") << 3 << QStringLiteral("( 5/100 秒)") << 5;
  // 250 is above 100, so, like 3, it falls back to the bar's 5.
  QTest::newRow("too slow") << 250 << QStringLiteral("( 5/100 秒)") << 5;
}

void ScreenTextDialogsTest::flashIntervalLoadsAndSaves() {
  QFETCH(int, stored);
  QFETCH(QString, shown);
  QFETCH(int, saved);
  auto program = FactorySettingsProgram();
  program->ctx.env.Screen47FlashInterval = static_cast<qint16>(stored);
  KSET35 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.LBT->text(), shown);
  // The timer runs at the stored value times 10 ms, for example 50 ms in the two out-of-range
  // rows.
  QCOMPARE(dialog.TMR1->interval(), saved * 10);
  Register(dialog.CmdUpdate, *program);
  QCOMPARE(int(SavedEnvironment(*program).Screen47FlashInterval), saved);
}

void ScreenTextDialogsTest::flashFactoryValue() {
  auto program = FactorySettingsProgram();
  program->ctx.env.Screen47FlashInterval = 40;
  KSET35 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QTest::mouseClick(dialog.CmdUsl, Qt::LeftButton);
  // The factory interval is 10. It reaches the edited copy, the bar and the label, while the
  // context keeps 40 until registering.
  QCOMPARE(dialog.edited().env.Screen47FlashInterval, 10);
  QCOMPARE(dialog.VS1->bar->value(), 10);
  QCOMPARE(dialog.LBT->text(), QStringLiteral("( 10/100 秒)"));
  QCOMPARE(program->ctx.env.Screen47FlashInterval, 40);
  Register(dialog.CmdUpdate, *program);
  QCOMPARE(SavedEnvironment(*program).Screen47FlashInterval, 10);
}

void ScreenTextDialogsTest::flashPreviewShowsTheFirstScreen3Picture() {
  auto program = FactorySettingsProgram();
  // The factory settings name sample1.gif in the program folder.
  QVERIFY(QFile::copy(QStringLiteral(POMU_PROGRAM_DIR "/sample1.gif"),
                      program->ctx.env.Screen3Picture[0]));
  program->ctx.env.Screen37ForeColor = 0x0000FF;
  KSET35 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // The picture label is placed exactly over PCT, and its pixmap is scaled to the label's size.
  QCOMPARE(dialog.PIC2->geometry(), dialog.PCT->geometry());
  QCOMPARE(dialog.PIC2->pixmap().size(), dialog.PIC2->size());
  QCOMPARE(dialog.LB->font().pointSizeF(), 24.0);
  // The stored 0x0000FF is shown as red, as in the 0x00BBGGRR layout.
  QCOMPARE(TextColour(dialog.LB), QColor(255, 0, 0));
}

QTEST_MAIN(ScreenTextDialogsTest)
#include "screen_text_dialogs_test.moc"
