/*
 * Exercises the screen-2 box settings dialog against a factory-settings program whose prompter
 * answers colour, font and yes/no questions from scripted lists. The first test checks that
 * loading shows each box's sample text, colours and font, and that an empty face name is filled
 * in. The data-driven test runs once per box: it picks colours and a font through the box's
 * buttons and checks that only that box changes, in both the edited copy and the widgets. It also
 * checks that the shared settings stay unchanged until registering, and that registering saves
 * them and closes the dialog.
 */
#include "dialogs/settings/bset02_screen2_boxes.h"
#include "core/stored_colour.h"
#include "dialogs/common/screen_preview.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace dialog_driver;

namespace {

// The first two boxes' text-colour buttons sit in the CmdCol2 array, but the third box's is the
// separate Command6 member, so k of 2 must be routed to it.
QAbstractButton* TextColourButton(const BSET02& dialog, int k) {
  return k < 2 ? dialog.CmdCol2[k] : dialog.Command6;
}

// Two distinct stored colour values that the scripted prompter hands back as colour choices.
const qint32 kRed = 0x0000FF;
const qint32 kYellow = 0x00FFFF;

}  // namespace

class Screen2BoxSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void loadShowsEachStateAndFillsEmptyFaces();
  void buttonsChangeOnlyTheirColumn_data();
  void buttonsChangeOnlyTheirColumn();
};

void Screen2BoxSettingsTest::loadShowsEachStateAndFillsEmptyFaces() {
  auto program = FactorySettingsProgram();
  // An empty face name for box 1 and a stored -1 italic flag for box 2 set up both edge cases
  // checked below.
  program->ctx.env.Screen2FontName[1].clear();
  program->ctx.env.Screen2FontItalic[2] = -1;
  BSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  const QStringList samples{"大当", "はずれ", "１等"};
  for (int k = 0; k < 3; ++k) {
    QCOMPARE(dialog.LB1[k]->text(), samples[k]);
    QCOMPARE(BackgroundOf(dialog.PIC1[k]), StoredColour(program->ctx.env.Screen2BackColor[k]));
    QCOMPARE(TextColourOf(dialog.LB1[k]), StoredColour(program->ctx.env.Screen2ForeColor[k]));
    QCOMPARE(dialog.LB1[k]->font().italic(), k == 2);
  }
  // The cleared face name is replaced by the default face, both in the edited copy and on the
  // label.
  QCOMPARE(dialog.edited().env.Screen2FontName[1], QStringLiteral("ＭＳ ゴシック"));
  QCOMPARE(dialog.LB1[1]->font().family(), QStringLiteral("ＭＳ ゴシック"));
}

void Screen2BoxSettingsTest::buttonsChangeOnlyTheirColumn_data() {
  QTest::addColumn<int>("k");
  QTest::newRow("shown") << 0;
  QTest::newRow("selected") << 1;
  QTest::newRow("stopped (Command6)") << 2;
}

void Screen2BoxSettingsTest::buttonsChangeOnlyTheirColumn() {
  QFETCH(int, k);
  auto program = FactorySettingsProgram();
  const EnvironmentData factory = program->ctx.env;
  BSET02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  ScriptedPrompter& prompter = program->prompter;
  // Answers are consumed in order: the background button takes yellow, then the text-colour button
  // takes red.
  prompter.colourAnswers = {kYellow, kRed};
  // The third field is the bold flag, which is checked below as a stored -1 and as a bold label.
  prompter.fontAnswers = {FontChoice{QStringLiteral("ＭＳ 明朝"), 9.0, true, false}};

  QTest::mouseClick(dialog.CmdCol1[k], Qt::LeftButton);
  QCOMPARE(prompter.calls.last().colour, quint32(factory.Screen2BackColor[k]));
  // The text colour's dialog starts from the box's background, as chosen just now.
  QTest::mouseClick(TextColourButton(dialog, k), Qt::LeftButton);
  QCOMPARE(prompter.calls.last().colour, quint32(kYellow));
  QTest::mouseClick(dialog.CmdPce[k], Qt::LeftButton);

  const EnvironmentData& e = dialog.edited().env;
  // Each of the three boxes is checked, so a button that writes into another column fails here.
  for (int other = 0; other < 3; ++other) {
    const bool mine = other == k;
    QCOMPARE(e.Screen2BackColor[other], mine ? kYellow : factory.Screen2BackColor[other]);
    QCOMPARE(e.Screen2ForeColor[other], mine ? kRed : factory.Screen2ForeColor[other]);
    QCOMPARE(e.Screen2FontName[other],
             mine ? QStringLiteral("ＭＳ 明朝") : factory.Screen2FontName[other]);
    QCOMPARE(e.Screen2FontBold[other], mine ? qint16(-1) : factory.Screen2FontBold[other]);
    QCOMPARE(BackgroundOf(dialog.PIC1[other]), StoredColour(e.Screen2BackColor[other]));
    QCOMPARE(TextColourOf(dialog.LB1[other]), StoredColour(e.Screen2ForeColor[other]));
    QCOMPARE(dialog.LB1[other]->font().family(), e.Screen2FontName[other]);
    QCOMPARE(dialog.LB1[other]->font().bold(), mine);
  }
  QCOMPARE(program->ctx.env, factory);  // the shared settings wait for 登録

  // One Yes answers the register confirmation, after which the dialog closes and both the file and
  // the shared context hold the edits.
  prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
  QVERIFY(!dialog.isVisible());
  const EnvironmentData saved = SavedEnvironment(*program);
  QCOMPARE(saved.Screen2BackColor[k], kYellow);
  QCOMPARE(saved.Screen2ForeColor[k], kRed);
  QCOMPARE(saved.Screen2FontName[k], QStringLiteral("ＭＳ 明朝"));
  QCOMPARE(program->ctx.env.Screen2ForeColor[k], kRed);
}

QTEST_MAIN(Screen2BoxSettingsTest)
#include "bset02_screen2_boxes_test.moc"
