/*
 * Tests for the KSET02 dialog, which edits how screen 1 looks: its background and text colours,
 * its font and whether the key-hint line shows. Each test builds a program from factory settings
 * and drives the dialog with real clicks. Colour and font questions go to a scripted prompter,
 * which records every call and hands back queued answers, or cancels when none are queued. Choices
 * change only the dialog's edited copy and its preview widgets at once. Only a register answered
 * Yes writes them to the environment file and to the shared `ctx.env`.
 */
#include "dialogs/settings/kset02_screen1_look.h"
#include "core/stored_colour.h"
#include "dialogs/common/option_pair.h"
#include "dialogs/common/screen_preview.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace dialog_driver;

namespace {

// Two distinct stored colour values. Tests compare them raw against the edited copy and, through
// StoredColour, against widget colours.
const qint32 kRed = 0x0000FF;
const qint32 kPaleBlue = 0xFFC080;

}  // namespace

class Screen1LookSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void loadShowsTheStoredLook();
  void coloursGoIntoTheCopyAtOnce();
  void cancelledDialogsChangeNothing();
  void fontGoesIntoTheCopyAtOnce();
  void emptyFontNameBecomesTheGothicFace();
  void keyHintOptionShowsOrHidesTheLine();
  void onlyRegisterReachesTheFileAndTheSharedSettings();
};

// Values are set on the shared settings before the dialog is built, so that its load picks them
// up. Line1 takes the text colour as its background, and a key hint of 0 checks Option1 and hides
// the line.
void Screen1LookSettingsTest::loadShowsTheStoredLook() {
  auto program = FactorySettingsProgram();
  program->ctx.env.Screen1BackColor = kPaleBlue;
  program->ctx.env.Screen1ForeColor = kRed;
  program->ctx.env.Screen1KeyHint = 0;
  KSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(BackgroundOf(dialog.Picture1), StoredColour(kPaleBlue));
  QCOMPARE(TextColourOf(dialog.Label2), StoredColour(kRed));
  QCOMPARE(BackgroundOf(dialog.Line1), StoredColour(kRed));
  QCOMPARE(dialog.Label2->text(), QStringLiteral("大当"));
  // The preview's point size stays at 36 whatever the stored font size; fontGoesIntoTheCopyAtOnce
  // relies on this too.
  QCOMPARE(dialog.Label2->font().pointSize(), 36);
  QVERIFY(dialog.Label2->font().bold());  // the factory font is bold
  QVERIFY(dialog.Option1->isChecked());
  QVERIFY(!dialog.Line1->isVisible());
}

void Screen1LookSettingsTest::coloursGoIntoTheCopyAtOnce() {
  auto program = FactorySettingsProgram();
  // The factory background value, kept to check which colour the first colour prompt opens with.
  const qint32 black = program->ctx.env.Screen1BackColor;
  KSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  ScriptedPrompter& prompter = program->prompter;

  prompter.colourAnswers = {kPaleBlue};
  QTest::mouseClick(dialog.CmdCol1, Qt::LeftButton);
  // The prompter records the colour each prompt started from; the background prompt starts from
  // the current background.
  QCOMPARE(prompter.calls.last().colour, quint32(black));
  QCOMPARE(dialog.edited().env.Screen1BackColor, kPaleBlue);
  QCOMPARE(BackgroundOf(dialog.Picture1), StoredColour(kPaleBlue));

  // The text colour is chosen against the background: its dialog starts there.
  prompter.colourAnswers = {kRed};
  QTest::mouseClick(dialog.CmdCol2, Qt::LeftButton);
  QCOMPARE(prompter.calls.last().colour, quint32(kPaleBlue));
  QCOMPARE(dialog.edited().env.Screen1ForeColor, kRed);
  QCOMPARE(TextColourOf(dialog.Label2), StoredColour(kRed));
  QCOMPARE(BackgroundOf(dialog.Line1), StoredColour(kRed));
  // Changing the text colour leaves the background preview as it was.
  QCOMPARE(BackgroundOf(dialog.Picture1), StoredColour(kPaleBlue));
}

void Screen1LookSettingsTest::cancelledDialogsChangeNothing() {
  auto program = FactorySettingsProgram();
  KSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Snapshots are taken after showing, so the comparisons below see only what the three cancelled
  // prompts could have changed.
  const EnvironmentData before = dialog.edited().env;
  const QFont font = dialog.Label2->font();
  const QColor back = BackgroundOf(dialog.Picture1);
  const QColor text = TextColourOf(dialog.Label2);
  // No answers scripted: every dialog is cancelled.
  for (QAbstractButton* button : {dialog.CmdCol1, dialog.CmdCol2, dialog.CmdPce})
    QTest::mouseClick(button, Qt::LeftButton);
  // Three recorded calls prove that each button really opened its prompt, so the unchanged state
  // is due to cancelling.
  QCOMPARE(program->prompter.calls.size(), 3);
  QCOMPARE(dialog.edited().env, before);
  QCOMPARE(dialog.Label2->font(), font);
  QCOMPARE(BackgroundOf(dialog.Picture1), back);
  QCOMPARE(TextColourOf(dialog.Label2), text);
}

void Screen1LookSettingsTest::fontGoesIntoTheCopyAtOnce() {
  auto program = FactorySettingsProgram();
  KSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // The answer is a face name, a size, then bold false and italic true. They are stored as 0 and
  // -1, and the size 20 is not applied to the preview.
  program->prompter.fontAnswers = {FontChoice{QStringLiteral("ＭＳ 明朝"), 20.0, false, true}};
  QTest::mouseClick(dialog.CmdPce, Qt::LeftButton);
  const EnvironmentData& e = dialog.edited().env;
  QCOMPARE(e.Screen1FontName, QStringLiteral("ＭＳ 明朝"));
  QCOMPARE(e.Screen1FontBold, qint16(0));
  QCOMPARE(e.Screen1FontItalic, qint16(-1));
  const QFont shown = dialog.Label2->font();
  QCOMPARE(shown.family(), QStringLiteral("ＭＳ 明朝"));
  QVERIFY(!shown.bold());
  QVERIFY(shown.italic());
  QCOMPARE(shown.pointSize(), 36);  // the preview keeps its size
}

// The face substitution happens when the dialog is built, with no show needed, and touches only
// the edited copy.
void Screen1LookSettingsTest::emptyFontNameBecomesTheGothicFace() {
  auto program = FactorySettingsProgram();
  program->ctx.env.Screen1FontName.clear();
  KSET02 dialog(program->ctx);
  QCOMPARE(dialog.edited().env.Screen1FontName, QStringLiteral("ＭＳ ゴシック"));
  QCOMPARE(dialog.Label2->font().family(), QStringLiteral("ＭＳ ゴシック"));
  QVERIFY(program->ctx.env.Screen1FontName.isEmpty());  // until registered
}

void Screen1LookSettingsTest::keyHintOptionShowsOrHidesTheLine() {
  auto program = FactorySettingsProgram();
  KSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // The factory settings have the key hint on, so Option2 starts checked and the line visible.
  QVERIFY(dialog.Option2->isChecked());
  QVERIFY(dialog.Line1->isVisible());
  dialog.Option1->click();
  QCOMPARE(dialog.edited().env.Screen1KeyHint, qint16(0));
  QVERIFY(!dialog.Line1->isVisible());
  dialog.Option2->click();
  QCOMPARE(dialog.edited().env.Screen1KeyHint, qint16(-1));
  QVERIFY(dialog.Line1->isVisible());
}

void Screen1LookSettingsTest::onlyRegisterReachesTheFileAndTheSharedSettings() {
  auto program = FactorySettingsProgram();
  const EnvironmentData before = program->ctx.env;
  const QByteArray file = program->readFile(kEnvironmentFileName);
  // The two colour answers are consumed in click order: the first by the background button, the
  // second by the text button. One font answer and Option1 complete the edit.
  auto edit = [&program](KSET02& dialog) {
    program->prompter.colourAnswers = {kPaleBlue, kRed};
    program->prompter.fontAnswers = {FontChoice{QStringLiteral("ＭＳ 明朝"), 9.0, false, false}};
    QTest::mouseClick(dialog.CmdCol1, Qt::LeftButton);
    QTest::mouseClick(dialog.CmdCol2, Qt::LeftButton);
    QTest::mouseClick(dialog.CmdPce, Qt::LeftButton);
    dialog.Option1->click();
  };
  {
    KSET02 dialog(program->ctx);
    QVERIFY(ShowActive(dialog));
    edit(dialog);
    program->prompter.yesNoAnswers = {false};  // No: still open, nothing stored
    QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    dialog.close();
    // Both the shared settings and the file's raw bytes must be unchanged after a No and a close.
    QCOMPARE(program->ctx.env, before);
    QCOMPARE(program->readFile(kEnvironmentFileName), file);
  }
  // Recorded calls are cleared so that texts() below holds only the second dialog's register
  // exchange.
  program->prompter.clear();
  KSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // The new dialog shows the stored background, not the first dialog's discarded edit.
  QCOMPARE(BackgroundOf(dialog.Picture1), StoredColour(before.Screen1BackColor));
  edit(dialog);
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
  // The first text is the question and the second the confirmation, with nothing else recorded.
  QCOMPARE(program->prompter.texts(),
           (QStringList{QStringLiteral("設定を登録しますか？"), QStringLiteral("登録しました！")}));
  QVERIFY(!dialog.isVisible());
  // The same values must appear both in the reread file and in the shared settings.
  for (const EnvironmentData& e : {SavedEnvironment(*program), program->ctx.env}) {
    QCOMPARE(e.Screen1BackColor, kPaleBlue);
    QCOMPARE(e.Screen1ForeColor, kRed);
    QCOMPARE(e.Screen1FontName, QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(e.Screen1FontBold, qint16(0));
    QCOMPARE(e.Screen1KeyHint, qint16(0));
  }
}

QTEST_MAIN(Screen1LookSettingsTest)
#include "kset02_screen1_look_test.moc"
