#include "app/menu_wiring.h"

#include "core/help/program_help.h"
#include "core/kmenu_main_window.h"
#include "dialogs/configuration/kakuritu_ticket_counts.h"
#include "dialogs/configuration/kset01_prize_kinds.h"
#include "dialogs/tools/pmchk01_simulation.h"
#include "dialogs/tools/pmchk02_drawing_log.h"
#include "engine/program_context.h"
#include "screens/pomu_m1_text_reel.h"

void WireMenuEntries(ProgramContext& ctx, Kmenu& menu, ProgramHelp& help) {
  // One line per entry; an entry left out stays disabled. Kmenu has already
  // set ScreenNo, StatusFromMenu, SimulationOn, asked the display-mode
  // question and passed the password gate when an action runs.
  // The password dialog CTSSET3 (sets ctx.run.PasswordOk): menu.setPasswordDialog(...).
  menu.setEntryAction(QStringLiteral("H01"), [&help] { help.openContents(); });
  menu.setEntryAction(QStringLiteral("S05"), [&ctx, &menu] { KSET01(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("S10"), [&ctx, &menu] { KAKURITU(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("SP15"), [&ctx, &menu] { PMCHK01(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("SP20"), [&ctx, &menu] { PMCHK02(ctx, &menu).exec(); });
  // Screen 1 does not block the menu; it deletes itself when closed.
  menu.setEntryAction(QStringLiteral("F08"), [&ctx] { POMU_M1::open(ctx); });
}
