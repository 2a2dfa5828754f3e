// The result text after the hold pause, as every screen that shows it runs it:
// what dismisses it, that a dismissal starts nothing, and display mode's
// text-then-picture timing against the fake clock.
#include "ui/screens/screen_fixture.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// The least screen that shows a result text: a label over an empty window.
// Left button starts or stops, right button asks for the table, as on the
// picture screens.
class TextScreen final : public DrawScreen {
 public:
  TextScreen(ProgramContext& ctx, DrawScreenServices services)
      : DrawScreen(ctx, std::move(services)), text(new QLabel(this)) {
    text->hide();
  }

  QLabel* text;
  int textsShown = 0;

 protected:
  FlashPalette flashPalette() const override { return {}; }
  CycleRules cycleRules() const override {
    CycleRules rules;
    rules.flashesWhileSpinning = false;
    rules.spinningUntilFinished = true;
    rules.resultTextAfterHold = true;
    return rules;
  }
  void layoutScreen() override { text->setGeometry(100, 100, 400, 200); }
  bool startsDrawsInDisplayMode() const override { return true; }
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (event->button() == Qt::LeftButton && (!cycle_->idle() || !inDisplayMode()))
      startOrStop(true);
    else if (event->button() == Qt::RightButton && !inDisplayMode())
      showStatusTableIfIdle();
  }
  void showKind(int) override {}
  void hideKind(int) override {}
  void setFlashColours(qint32, qint32) override {}
  void restoreColours() override {}
  void showResultText(int kind) override {
    ++textsShown;
    text->setText(ctx_.env.KindName[kind]);
    text->show();
  }
  void hideResultText() override { text->hide(); }
};

struct TextFixture : ScreenFixture<TextScreen> {
  explicit TextFixture(const std::function<void(EnvironmentData&)>& adjust = {})
      : ScreenFixture<TextScreen>(adjust) {
    results.push_back({3, 0, 1, 0, -1});
  }
  QPoint onText() const { return screen->text->geometry().center(); }
  QPoint offText() const { return QPoint(5, 5); }
  // From a start on the idle screen to the text standing alone.
  void drawUntilText() {
    QVERIFY(screen->load());
    screen->show();
    click(offText());
    QCOMPARE(draws, 1);
    driver->run(20000, [&](int) {
      if (phase() != CyclePhase::ResultText) QVERIFY(screen->text->isHidden());
    });
    QCOMPARE(phase(), CyclePhase::ResultText);
  }
};

}  // namespace

class ResultTextPhaseTest : public QObject {
  Q_OBJECT

 private slots:
  void textWaitsAfterTheHold();
  void anyInputOnlyDismisses_data();
  void anyInputOnlyDismisses();
  void escapeTwiceCloses();
  void displayModeTiming();
  void noHoldGoesStraightToTheText();
};

void ResultTextPhaseTest::textWaitsAfterTheHold() {
  TextFixture s([](EnvironmentData& e) { e.HoldSeconds = 2; });
  QVERIFY(s.screen->load());
  s.click(s.offText());
  quint32 holdStart = 0, textStart = 0;
  s.driver->run(20000, [&](int) {
    if (s.phase() == CyclePhase::Hold && !holdStart) holdStart = s.t.clock.millis;
    if (s.phase() == CyclePhase::ResultText && !textStart) textStart = s.t.clock.millis;
  });
  QVERIFY(holdStart > 0);
  QCOMPARE(textStart - holdStart, quint32(2000));
  // It stands, with the draw still finishing, until someone acts: no timer
  // is left running under it.
  QCOMPARE(s.screen->text->text(), s.t.ctx.env.KindName[3]);
  QVERIFY(!s.screen->text->isHidden());
  QCOMPARE(s.state().TextShown, qint16(-1));
  QCOMPARE(s.state().Finishing, qint16(-1));
  for (int i = 0; i < kCycleTimerCount; ++i) QVERIFY(!s.screen->timerRunning(i));
  QCOMPARE(s.screen->cursorLook(), CursorLook::NoDrop);
}

void ResultTextPhaseTest::anyInputOnlyDismisses_data() {
  QTest::addColumn<QString>("input");
  for (const char* input :
       {"left click on the text", "left click beside the text", "left double click", "right click",
        "Enter", "Enter held down", "Space", "Esc", "A"})
    QTest::newRow(input) << QString(input);
}

void ResultTextPhaseTest::anyInputOnlyDismisses() {
  QFETCH(QString, input);
  TextFixture s([](EnvironmentData& e) { e.RightClickShowsTable = -1; });
  s.drawUntilText();
  if (input == "left click on the text") s.click(s.onText());
  if (input == "left click beside the text") s.click(s.offText());
  if (input == "left double click")
    QTest::mouseDClick(s.screen.get(), Qt::LeftButton, {}, s.onText());
  if (input == "right click") s.click(s.onText(), Qt::RightButton);
  if (input == "Enter") s.key(Qt::Key_Return);
  if (input == "Enter held down") {
    s.key(Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
      QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
      QCoreApplication::sendEvent(s.screen.get(), &repeat);
    }
  }
  if (input == "Space") s.key(Qt::Key_Space);
  if (input == "Esc") s.key(Qt::Key_Escape);
  if (input == "A") s.key(Qt::Key_A);
  QVERIFY(s.screen->text->isHidden());
  QVERIFY(s.screen->cycle().idle());
  QCOMPARE(s.state().TextShown, qint16(0));
  QCOMPARE(s.screen->cursorLook(), CursorLook::Go);
  // Nothing else came of it: no draw, no table, no question, still open.
  QCOMPARE(s.draws, 1);
  QCOMPARE(s.tablesShown, 0);
  QVERIFY(s.t.prompter.calls.isEmpty());
  QVERIFY(s.screen->isVisible());
  // The next input acts as usual again.
  s.click(s.offText());
}

void ResultTextPhaseTest::escapeTwiceCloses() {
  TextFixture s;
  s.drawUntilText();
  s.key(Qt::Key_Escape);
  QVERIFY(s.screen->isVisible());
  s.key(Qt::Key_Escape);
  QVERIFY(!s.screen->isVisible());
  QVERIFY(s.t.prompter.calls.isEmpty());  // idle by then: no question
}

void ResultTextPhaseTest::displayModeTiming() {
  TextFixture s([](EnvironmentData& e) { e.DisplayMode = -1; });
  QVERIFY(s.screen->load());
  s.screen->show();
  quint32 textUp = 0, textDown = 0, idleAgain = 0, nextStart = 0;
  int textsByFirstIdle = 0;
  bool pokedWhileUp = false;
  s.driver->run(30000, [&](int) {
    const quint32 now = s.t.clock.millis;
    if (!textUp && s.screen->text->isVisible()) textUp = now;
    if (textUp && !textDown && s.screen->text->isHidden()) textDown = now;
    if (textDown && !idleAgain && s.screen->cycle().idle()) {
      idleAgain = now;
      textsByFirstIdle = s.screen->textsShown;
    }
    if (idleAgain && !nextStart && !s.screen->cycle().idle()) nextStart = now;
    if (textUp && !textDown && !pokedWhileUp) {
      // Clicks and keys do not cut the show short, and Esc does not close.
      pokedWhileUp = true;
      s.click(s.onText());
      s.key(Qt::Key_Escape);
      s.key(Qt::Key_Return);
      QVERIFY(s.screen->text->isVisible());
      QVERIFY(s.screen->isVisible());
      QCOMPARE(s.state().TextShown, qint16(-1));
    }
  });
  QVERIFY(textUp > 0);
  QVERIFY(pokedWhileUp);
  QCOMPARE(textDown - textUp, quint32(3000));
  QCOMPARE(idleAgain - textDown, quint32(1000));
  QCOMPARE(textsByFirstIdle, 1);
  QCOMPARE(s.t.prompter.calls.size(), 1);  // the display-mode notice only
  // The next automatic draw waits its three idle ticks after the text.
  QVERIFY(nextStart > 0);
  QVERIFY(nextStart - idleAgain >= 2000 && nextStart - idleAgain <= 3000);
}

void ResultTextPhaseTest::noHoldGoesStraightToTheText() {
  TextFixture s([](EnvironmentData& e) { e.HoldSeconds = 0; });
  QVERIFY(s.screen->load());
  s.click(s.offText());
  bool heldAtAll = false;
  s.driver->run(20000, [&](int) { heldAtAll |= s.phase() == CyclePhase::Hold; });
  QVERIFY(!heldAtAll);
  QCOMPARE(s.phase(), CyclePhase::ResultText);
  QVERIFY(!s.screen->text->isHidden());
}

QTEST_MAIN(ResultTextPhaseTest)
#include "result_text_phase_test.moc"
