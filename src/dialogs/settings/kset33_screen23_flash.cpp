/*
 * Edits the win flash of screens 2 and 3 with one group from MakeFlashGroup. The group has three
 * colour pairs, a preview and a test, and its parts are copied into the form-named members. load
 * and resetToDefaults fill the swatches and interval bar, from the edited env or from the
 * constants here. registerSettings copies them back and commits.
 */
#include "dialogs/settings/kset33_screen23_flash.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/flash_preview.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/scroll_value.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>

namespace {

// The values "初期値(&K)" puts back. The bar starts at 5, its lowest value,
// although a fresh settings file holds 3.
constexpr int kDefaultInterval = 5;
// Background of pair i; all three pairs share the white text colour below.
constexpr qint32 kDefaultBack23[KSET33::kPairs] = {0x000080, 0xFF0000, 0x0000FF};
constexpr qint32 kDefaultFore23 = 0xFFFFFF;

}  // namespace

// session_ is built before ctx_ binds to its copy; load runs after every control exists.
KSET33::KSET33(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("環境設定　抽選２、３－点滅"), QSize(304, 340), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  PlaceFlashRowCaptions(this);
  const FlashGroup group = MakeFlashGroup(
      this, kFlashGroupLeft,
      {QStringLiteral("ﾌﾗｯｼｭ"), QStringLiteral("大当"), QStringLiteral("テスト(&Q)"), 5},
      ctx_.prompter);
  // The group's parts are kept under the form names that load and registerSettings use.
  PCT = group.preview;
  BC1 = group.back;
  SC1 = group.fore;
  pairs_ = group.pairs;
  flashTest = group.test;

  CmdUsl = MakeButton(QStringLiteral("初期値(&K)"), this);
  Place(CmdUsl, 80, kFlashButtonTop, 100, 33);
  onClick(CmdUsl, [this] { resetToDefaults(); });
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 188, kFlashButtonTop, 100, 33);
  onRegister(CmdUpdate, [this] { registerSettings(); });
  previewKeys();
  load();
}

void KSET33::load() {
  const EnvironmentData& e = ctx_.env;
  for (int i = 0; i < kPairs; ++i) {
    BC1[i]->setValue(e.Screen23FlashBack[i]);
    SC1[i]->setValue(e.Screen23FlashFore[i]);
  }
  // A stored interval below the bar's 5 leaves the bar at 5, and that is what
  // 登録 stores.
  flashTest->loadInterval(e.Screen23FlashInterval);
  // The preview returns to the first colour pair after loading.
  pairs_->show(0);
}

// All three swatch pairs and the interval go back to this file's defaults, in the controls only;
// the env changes at 登録.
void KSET33::resetToDefaults() {
  flashTest->loadInterval(kDefaultInterval);
  for (int i = 0; i < kPairs; ++i) {
    BC1[i]->setValue(kDefaultBack23[i]);
    SC1[i]->setValue(kDefaultFore23);
  }
  pairs_->show(0);
}

void KSET33::registerSettings() {
  const bool saved = RegisterSettings(ctx_.prompter, [this] {
    EnvironmentData& e = ctx_.env;
    for (int i = 0; i < kPairs; ++i) {
      e.Screen23FlashBack[i] = BC1[i]->value();
      e.Screen23FlashFore[i] = SC1[i]->value();
    }
    // The bar's int is narrowed to the record's qint16.
    e.Screen23FlashInterval = static_cast<qint16>(flashTest->intervalValue());
    return session_.commitEnvironment();
  });
  // A refused or failed save keeps the dialog open.
  if (saved) accept();
}
