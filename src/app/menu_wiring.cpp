#include "app/menu_wiring.h"

#include "core/help/program_help.h"
#include "core/kmenu_main_window.h"
#include "core/platform/program_starter.h"
#include "dialogs/configuration/kakuritu_ticket_counts.h"
#include "dialogs/configuration/kset01_prize_kinds.h"
#include "dialogs/configuration/rndfrma_time_bands.h"
#include "dialogs/configuration/rndfrmb_count_bands.h"
#include "dialogs/pictures/gmset01_box_pictures.h"
#include "dialogs/pictures/gmset02_drum_pictures.h"
#include "dialogs/settings/kset03_sounds.h"
#include "dialogs/settings/kset04_behaviour.h"
#include "dialogs/tools/pmchk01_simulation.h"
#include "dialogs/tools/pmchk02_drawing_log.h"
#include "engine/program_context.h"
#include "screens/hithyo_status_table.h"
#include "screens/pomu_m1_text_reel.h"
#include "screens/pomu_m2_box_grid.h"
#include "screens/pomu_m3_picture_boxes.h"
#include "screens/qt_sound_player.h"

void WireMenuEntries(ProgramContext& ctx, Kmenu& menu, ProgramHelp& help) {
  // One line per entry; an entry left out stays disabled. Kmenu has already
  // set ScreenNo, StatusFromMenu, SimulationOn, asked the display-mode
  // question and passed the password gate when an action runs.
  // The password dialog CTSSET3 (sets ctx.run.PasswordOk): menu.setPasswordDialog(...).
  menu.setEntryAction(QStringLiteral("H01"), [&help] { help.openContents(); });
  menu.setEntryAction(QStringLiteral("S05"), [&ctx, &menu] { KSET01(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("S10"), [&ctx, &menu] {
    KAKURITU tickets(ctx, &menu);
    tickets.setBandDialogOpener([&ctx, &tickets](int bandMode) {
      if (bandMode == 1) RndFRMA(ctx, &tickets).exec();
      if (bandMode == 2) RndFRMB(ctx, &tickets).exec();
    });
    tickets.exec();
  });
  menu.setEntryAction(QStringLiteral("F07"), [&ctx] { ShowStatusTable(ctx, nullptr); });
  // Every drawing screen shows the same table over itself on Space or a right click.
  const StatusTableOpener statusTable = StatusTableOpenerFor(ctx);
  menu.setEntryAction(QStringLiteral("SP15"), [&ctx, &menu] { PMCHK01(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("SP20"), [&ctx, &menu] { PMCHK02(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("SS32"), [&ctx, &menu] { GMSET01(ctx, &menu).exec(); });
  for (const char* drumPictures : {"SS42", "SS52", "SS62"})
    menu.setEntryAction(QString::fromLatin1(drumPictures),
                        [&ctx, &menu] { GMSET02(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("S30"), [&ctx, &menu] { KSET04(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("S35"), [&ctx, &menu] {
    DetachedProgramStarter starter;
    KSET03(ctx, starter, std::make_unique<QtSoundPlayer>(), &menu).exec();
  });
  // Screen 1 does not block the menu; it deletes itself when closed.
  menu.setEntryAction(QStringLiteral("F08"),
                      [&ctx, statusTable] { POMU_M1::open(ctx, statusTable); });
  // Screens 2 and 3 are modal: the menu waits until they close.
  menu.setEntryAction(QStringLiteral("F01"),
                      [&ctx, statusTable] { OpenModalScreen<POMU_M2>(ctx, statusTable); });
  menu.setEntryAction(QStringLiteral("F30"),
                      [&ctx, statusTable] { OpenModalScreen<POMU_M3>(ctx, statusTable); });
}

void WireProgramHooks(ProgramContext& ctx) {
  // With PictureRebuild at -1 the dialog rebuilds the strips by itself and closes.
  ctx.hooks.rebuildDrumPictures = [&ctx] {
    GMSET02 dialog(ctx);
    dialog.exec();
    return dialog.stripsSaved();
  };
}
