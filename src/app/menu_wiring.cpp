#include "app/menu_wiring.h"

#include "core/help/program_help.h"
#include "core/kmenu_main_window.h"
#include "core/platform/program_starter.h"
#include "dialogs/configuration/kakuritu_ticket_counts.h"
#include "dialogs/configuration/kset01_prize_kinds.h"
#include "dialogs/settings/kset03_sounds.h"
#include "dialogs/settings/kset04_behaviour.h"
#include "engine/program_context.h"
#include "screens/pomu_m1_text_reel.h"
#include "screens/qt_sound_player.h"

void WireMenuEntries(ProgramContext& ctx, Kmenu& menu, ProgramHelp& help) {
  // One line per entry; an entry left out stays disabled. Kmenu has already
  // set ScreenNo, StatusFromMenu, SimulationOn, asked the display-mode
  // question and passed the password gate when an action runs.
  // The password dialog CTSSET3 (sets ctx.run.PasswordOk): menu.setPasswordDialog(...).
  menu.setEntryAction(QStringLiteral("H01"), [&help] { help.openContents(); });
  menu.setEntryAction(QStringLiteral("S05"), [&ctx, &menu] { KSET01(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("S10"), [&ctx, &menu] { KAKURITU(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("S30"), [&ctx, &menu] { KSET04(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("S35"), [&ctx, &menu] {
    DetachedProgramStarter starter;
    KSET03(ctx, starter, std::make_unique<QtSoundPlayer>(), &menu).exec();
  });
  // Screen 1 does not block the menu; it deletes itself when closed.
  menu.setEntryAction(QStringLiteral("F08"), [&ctx] { POMU_M1::open(ctx); });
}
