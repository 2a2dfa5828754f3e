/*
 * Builds the screen 1 flash settings dialog from three groups: spin, reach and win. MakeFlashGroup
 * makes each group, and its preview, swatches, pair selector and test are copied into the
 * form-named arrays. load fills the swatches and intervals from the edited env, and
 * resetToDefaults puts the file's defaults in instead. registerSettings writes the controls back
 * and commits the session. While a spin or reach test runs, Tmr5 cycles that group's sample text
 * through kSpinTexts, and any test's stopped signal halts it.
 */
#include "dialogs/settings/kset05_screen1_flash.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/flash_preview.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/scroll_value.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>

namespace {

// Captions of one group, indexed by g: the group title, the preview's sample text and the test
// button.
struct GroupLook {
  const char* caption;
  const char* sample;
  const char* testCaption;
};

// Order must match g: 0 spin, 1 reach, 2 win, as load and registerSettings map the tests to the
// env intervals.
constexpr GroupLook kGroupLooks[KSET05::kGroups] = {
    {"動作時", "１等", "テスト(&Q)"},
    {"リーチ時", "２等", "テスト(&W)"},
    {"ﾌﾗｯｼｭ", "大当", "テスト(&E)"},
};

// What the samples of the spin and reach tests run through, as the reel does.
constexpr const char* kSpinTexts[5] = {"大当", "１等", "２等", "３等", "スカ"};

// The values "初期値(&K)" puts back. The win flash starts faster here (3)
// than a fresh settings file has it (5).
constexpr int kDefaultIntervals[KSET05::kGroups] = {20, 10, 3};
// Indexed like BC1 and SC1, 3g + k, so entries 0 to 2 belong to the spin group and 6 to 8 to the
// win flash.
constexpr qint32 kDefaultBack[KSET05::kPairs] = {0x800000, 0xFF0000, 0x804000, 0x0000FF, 0x804000,
                                                 0x004080, 0x000080, 0xFF0000, 0x0000FF};
constexpr qint32 kDefaultFore[KSET05::kPairs] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x80FFFF, 0xFFFFFF,
                                                 0xFFFF80, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

// Distance between the left edges of neighbouring groups; group 2 starts at kFlashGroupLeft + 2 *
// (kFlashGroupWidth + 16).
constexpr int kGroupPitch = kFlashGroupWidth + 16;

QString FlashText(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// session_ is declared before ctx_, so it is built first and ctx_ can bind to its copy; load runs
// last because it needs every swatch and test.
KSET05::KSET05(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("環境設定　抽選１－点滅"), QSize(768, 340), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  PlaceFlashRowCaptions(this);
  for (int g = 0; g < kGroups; ++g) buildGroup(g);
  buildButtons();
  connect(&Tmr5, &QTimer::timeout, this, [this] { stepSpinText(); });
  previewKeys();
  load();
}

void KSET05::buildGroup(int g) {
  const GroupLook& look = kGroupLooks[g];
  const FlashGroup group = MakeFlashGroup(
      this, kFlashGroupLeft + kGroupPitch * g,
      {FlashText(look.caption), FlashText(look.sample), FlashText(look.testCaption), 1},
      ctx_.prompter);
  // Swatches of group g land at 3g to 3g + 2, e.g. g = 1 fills 3, 4 and 5.
  PCT[g] = group.preview;
  for (int k = 0; k < 3; ++k) {
    BC1[3 * g + k] = group.back[k];
    SC1[3 * g + k] = group.fore[k];
  }
  pairs_[g] = group.pairs;
  tests[g] = group.test;
  // g is captured by value, so each test's start names its own group.
  connect(tests[g], &FlashTest::started, this, [this, g] { startSpinText(g); });
  // Stopping any test ends the text imitation, also for the other group
  // that may still be flashing.
  connect(tests[g], &FlashTest::stopped, &Tmr5, &QTimer::stop);
}

void KSET05::buildButtons() {
  CmdUsl = MakeButton(QStringLiteral("初期値(&K)"), this);
  Place(CmdUsl, 544, kFlashButtonTop, 100, 33);
  onClick(CmdUsl, [this] { resetToDefaults(); });
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 652, kFlashButtonTop, 100, 33);
  onRegister(CmdUpdate, [this] { registerSettings(); });
}

void KSET05::load() {
  const EnvironmentData& e = ctx_.env;
  for (int i = 0; i < kPairs; ++i) {
    BC1[i]->setValue(e.Screen1FlashBack[i]);
    SC1[i]->setValue(e.Screen1FlashFore[i]);
  }
  tests[0]->loadInterval(e.Screen1SpinFlashInterval);
  tests[1]->loadInterval(e.Screen1ReachFlashInterval);
  tests[2]->loadInterval(e.Screen1WinFlashInterval);
  // Each group's pair selector goes back to its first pair once the values are in.
  showFirstPairs();
}

void KSET05::showFirstPairs() {
  for (FlashPairs* pairs : pairs_) pairs->show(0);
}

void KSET05::startSpinText(int g) {
  if (g > 1) return;  // the win flash shows no spinning text
  // The text steps at the screen's name interval for that phase, not at the flash interval, read
  // in hundredths and turned into milliseconds by FlashIntervalMs.
  const qint16 hundredths = g == 0 ? ctx_.env.Screen1SpinInterval : ctx_.env.Screen1ReachInterval;
  // QTimer::start restarts a running timer, so when both tests run, the one started last sets the
  // pace.
  Tmr5.start(FlashIntervalMs(hundredths));
}

void KSET05::stepSpinText() {
  // One step counter serves both samples and wraps after five, 4 to 0; the first tick after
  // opening shows "１等".
  spinTextStep_ = (spinTextStep_ + 1) % 5;
  for (int g = 0; g < 2; ++g)
    if (tests[g]->running()) PCT[g]->sample->setText(FlashText(kSpinTexts[spinTextStep_]));
}

void KSET05::resetToDefaults() {
  // Each test's interval bar gets its group's default, e.g. 3 for the win flash.
  for (int g = 0; g < kGroups; ++g) tests[g]->loadInterval(kDefaultIntervals[g]);
  for (int i = 0; i < kPairs; ++i) {
    BC1[i]->setValue(kDefaultBack[i]);
    SC1[i]->setValue(kDefaultFore[i]);
  }
  showFirstPairs();
}

void KSET05::registerSettings() {
  // The controls are copied into the edited env inside the callback, and the commit's result is
  // the callback's answer; the dialog closes only when RegisterSettings reports the save.
  const bool saved = RegisterSettings(ctx_.prompter, [this] {
    EnvironmentData& e = ctx_.env;
    for (int i = 0; i < kPairs; ++i) {
      e.Screen1FlashBack[i] = BC1[i]->value();
      e.Screen1FlashFore[i] = SC1[i]->value();
    }
    // Interval bars hold ints, the record qint16.
    e.Screen1SpinFlashInterval = static_cast<qint16>(tests[0]->intervalValue());
    e.Screen1ReachFlashInterval = static_cast<qint16>(tests[1]->intervalValue());
    e.Screen1WinFlashInterval = static_cast<qint16>(tests[2]->intervalValue());
    return session_.commitEnvironment();
  });
  if (saved) accept();
}
