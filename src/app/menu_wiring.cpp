#include "app/menu_wiring.h"

#include "core/help/program_help.h"
#include "core/kmenu_main_window.h"
#include "core/kmenu_menu_table.h"
#include "core/platform/program_starter.h"
#include "core/qt_prompter.h"
#include "dialogs/configuration/kakuritu_ticket_counts.h"
#include "dialogs/configuration/kset01_prize_kinds.h"
#include "dialogs/configuration/rndfrma_time_bands.h"
#include "dialogs/configuration/rndfrmb_count_bands.h"
#include "dialogs/pictures/gmset01_box_pictures.h"
#include "dialogs/pictures/gmset02_drum_pictures.h"
#include "dialogs/settings/bset02_screen2_boxes.h"
#include "dialogs/settings/kset02_screen1_look.h"
#include "dialogs/settings/kset03_sounds.h"
#include "dialogs/settings/kset04_behaviour.h"
#include "dialogs/settings/kset05_screen1_flash.h"
#include "dialogs/settings/kset32_text_display.h"
#include "dialogs/settings/kset33_screen23_flash.h"
#include "dialogs/settings/kset35_win_flash.h"
#include "dialogs/settings/pms15_screen1_steps.h"
#include "dialogs/settings/pms25_screen23_steps.h"
#include "dialogs/settings/pms45_screen4_steps.h"
#include "dialogs/settings/pms55_vertical_drum.h"
#include "dialogs/settings/pms65_horizontal_drum.h"
#include "dialogs/settings/pms75_drum_choice.h"
#include "dialogs/system/ctsset1_customisation.h"
#include "dialogs/system/ctsset3_password_check.h"
#include "dialogs/system/ctsset7_start_screen.h"
#include "dialogs/system/customise_password.h"
#include "dialogs/system/k_verfrm_version.h"
#include "dialogs/system/kanplay_display_mode.h"
#include "dialogs/system/kansok_factory_settings.h"
#include "dialogs/system/sstock01_shared_stock.h"
#include "dialogs/tools/pmchk01_simulation.h"
#include "dialogs/tools/pmchk02_drawing_log.h"
#include "engine/program_context.h"
#include "screens/drum_screen.h"
#include "screens/drum_speed_measurement.h"
#include "screens/held_inputs.h"
#include "screens/hithyo_status_table.h"
#include "screens/pomu_m1_text_reel.h"
#include "screens/pomu_m2_box_grid.h"
#include "screens/pomu_m3_picture_boxes.h"
#include "screens/pomu_m4_full_pictures.h"
#include "screens/sound_module.h"
#include "shared_stock/shared_stock_home.h"

#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

// Where the stock lives for this run: set up with the program's hooks,
// changed by the sharing dialog.
std::unique_ptr<SharedStockHome>& StockHome() {
  static std::unique_ptr<SharedStockHome> home;
  return home;
}

}  // namespace

void WireMenuEntries(ProgramContext& ctx, Kmenu& menu, ProgramHelp& help) {
  // Keys are followed from the start: Enter held on a menu entry is known to
  // be down when the drawing screen it opens gets its repeats.
  HeldInputs::watch();
  // One line per entry; an entry left out stays disabled. Kmenu has already
  // set ScreenNo, StatusFromMenu, SimulationOn, asked the display-mode
  // question and passed the password gate when an action runs.
  menu.setEntryAction(KmenuEntry::Help, [&help] { help.openContents(); });
  menu.setEntryAction(KmenuEntry::PrizeKinds, [&ctx, &menu] { KSET01(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::TicketCounts, [&ctx, &menu] {
    KAKURITU tickets(ctx, &menu);
    tickets.setBandDialogOpener([&ctx, &tickets](int bandMode) {
      if (bandMode == 1) RndFRMA(ctx, &tickets).exec();
      if (bandMode == 2) RndFRMB(ctx, &tickets).exec();
    });
    tickets.exec();
  });
  // With a shared stock the table reads the event's counts by itself, without
  // holding the menu up.
  menu.setEntryAction(KmenuEntry::StatusTable, [&ctx] { ShowStatusTable(ctx, nullptr); });
  // Every drawing screen shows the same table over itself on Space or a right click.
  const StatusTableOpener statusTable = StatusTableOpenerFor(ctx);
  menu.setEntryAction(KmenuEntry::Simulation, [&ctx, &menu] {
    // The simulation draws a whole stock in memory; a shared stock is never
    // simulated, neither on the server nor on a copy that could be mistaken for it.
    if (ctx.hooks.sharedDraw)
      return ctx.prompter.message(
          QStringLiteral("在庫を共有している間はシミュレーションできません。"),
          MessageIcon::Information);
    PMCHK01(ctx, &menu).exec();
  });
  menu.setEntryAction(KmenuEntry::SharedStock,
                      [&ctx, &menu] { SSTOCK01(ctx, *StockHome(), &menu).exec(); });
  menu.setEntryAction(KmenuEntry::DrawingLog, [&ctx, &menu] { PMCHK02(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::DisplayMode, [&ctx, &menu] {
    KANPLAY(
        ctx, [&menu] { menu.ApplyCaption(); }, &menu)
        .exec();
  });
  menu.setEntryAction(KmenuEntry::FactorySettings, [&ctx, &menu] { KANSOK(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Version, [&ctx, &menu] { K_VERFRM(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen3Pictures, [&ctx, &menu] { GMSET01(ctx, &menu).exec(); });
  for (const char* drumPictures :
       {KmenuEntry::Screen4Pictures, KmenuEntry::Screen5Pictures, KmenuEntry::Screen6Pictures})
    menu.setEntryAction(drumPictures, [&ctx, &menu] { GMSET02(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Behaviour, [&ctx, &menu] { KSET04(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Sounds, [&ctx, &menu] {
    DetachedProgramStarter starter;
    KSET03(ctx, starter, MakeSoundPlayer(), &menu).exec();
  });
  // One text-display dialog serves screens 3 to 7, one flash dialog screens 4 to 7.
  menu.setEntryAction(KmenuEntry::Screen3Text, [&ctx, &menu] { KSET32(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen4Text, [&ctx, &menu] { KSET32(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen5Text, [&ctx, &menu] { KSET32(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen6Text, [&ctx, &menu] { KSET32(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen4Flash, [&ctx, &menu] { KSET35(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen5Flash, [&ctx, &menu] { KSET35(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen6Flash, [&ctx, &menu] { KSET35(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen5Drum, [&ctx, &menu] { PMS55(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen6Drum, [&ctx, &menu] { PMS65(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen7Drums, [&ctx, &menu] { PMS75(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen1Flash, [&ctx, &menu] { KSET05(ctx, &menu).exec(); });
  // Screens 2 and 3 flash alike: one dialog serves both menus.
  menu.setEntryAction(KmenuEntry::Screen2Flash, [&ctx, &menu] { KSET33(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen3Flash, [&ctx, &menu] { KSET33(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen1Look, [&ctx, &menu] { KSET02(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen1Steps, [&ctx, &menu] { PMS15(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen2Boxes, [&ctx, &menu] { BSET02(ctx, &menu).exec(); });
  // Screens 2 and 3 step at the same intervals: one dialog under both menus.
  menu.setEntryAction(KmenuEntry::Screen2Steps, [&ctx, &menu] { PMS25(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen3Steps, [&ctx, &menu] { PMS25(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen4Steps, [&ctx, &menu] { PMS45(ctx, &menu).exec(); });
  // Screen 1 does not block the menu; it deletes itself when closed.
  menu.setEntryAction(KmenuEntry::Screen1,
                      [&ctx, statusTable] { POMU_M1::open(ctx, statusTable); });
  // Screens 2 to 4 are modal: the menu waits until they close.
  menu.setEntryAction(KmenuEntry::Screen2,
                      [&ctx, statusTable] { OpenModalScreen<POMU_M2>(ctx, statusTable); });
  menu.setEntryAction(KmenuEntry::Screen3,
                      [&ctx, statusTable] { OpenModalScreen<POMU_M3>(ctx, statusTable); });
  menu.setEntryAction(KmenuEntry::Screen4,
                      [&ctx, statusTable] { OpenModalScreen<POMU_M4>(ctx, statusTable); });
  // Customisation behind its password, and the start-up picture. Wrong
  // answers are counted for as long as the menu runs, across openings.
  auto passwordTries = std::make_shared<PasswordTries>();
  menu.setPasswordDialog(
      [&ctx, &menu, passwordTries] { CTSSET3(ctx, *passwordTries, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Customisation, [&ctx, &menu] { CTSSET1(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::StartScreen, [&ctx, &menu] { CTSSET7(ctx, &menu).exec(); });
  menu.setEntryAction(KmenuEntry::Screen5,
                      [&ctx, statusTable] { OpenModalScreen<POMU_M5>(ctx, statusTable); });
  menu.setEntryAction(KmenuEntry::Screen6,
                      [&ctx, statusTable] { OpenModalScreen<POMU_M6>(ctx, statusTable); });
  menu.setEntryAction(KmenuEntry::Screen7,
                      [&ctx, statusTable] { OpenModalScreen<POMU_M7>(ctx, statusTable); });
}

void WireProgramHooks(ProgramContext& ctx) {
  StockHome() = std::make_unique<SharedStockHome>(ctx);
  // A display-mode run that lost its server says so in one box that waits
  // for nobody: the next automatic draw tries again, and updates the text.
  StockHome()->setNotice([](const QString& text) {
    static QPointer<QMessageBox> box;
    if (!box) {
      box = new QMessageBox(QMessageBox::Warning, ProgramTitle(), text, QMessageBox::Ok);
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->setWindowModality(Qt::NonModal);
    }
    box->setText(text);
    box->show();
  });
  StockHome()->load();
  // The settings rebuild measures both drums and each measurement saves
  // itself; a drum behaviour dialog asks with DrumSpeedSetupOrigin 1 and
  // takes the speeds unsaved.
  ctx.hooks.measureDrumSpeed = [&ctx](int screenNo) {
    MeasureDrumSpeed(ctx, screenNo == 6 ? StripDirection::Horizontal : StripDirection::Vertical);
  };
  // With PictureRebuild at -1 the dialog rebuilds the strips by itself and closes.
  ctx.hooks.rebuildDrumPictures = [&ctx] {
    GMSET02 dialog(ctx);
    dialog.exec();
    return dialog.stripsSaved();
  };
}
