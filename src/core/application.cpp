#include "core/application.h"

#include "core/help/program_help.h"
#include "core/japanese_fonts.h"
#include "core/kmenu_main_window.h"
#include "core/kmenu_start_up.h"
#include "core/platform/single_copy_lock.h"
#include "core/platform/system_check.h"
#include "core/program_icon.h"
#include "core/qt_prompter.h"
#include "dialogs/configuration/kakuritu_ticket_counts.h"
#include "dialogs/configuration/kset01_prize_kinds.h"
#include "screens/pomu_m1_text_reel.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace {

QSize PrimaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(1024, 768);
}

}  // namespace

int RunProgram(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("pomurika"));
  InstallJapaneseFontSubstitutes();
  QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));

  // The program folder holds the data files; it is also the working folder.
  const QString folder = QCoreApplication::applicationDirPath();
  QDir::setCurrent(folder);
  QApplication::setWindowIcon(ProgramIcon(folder));

  QtPrompter prompter;
  SystemClock clock;
  SeededRandomSource random;
  ProgramContext ctx(folder, prompter, clock, random);
  ctx.hooks.screenSize = PrimaryScreenSize;

  // Held until the program ends: it is what keeps a second copy out.
  ProgramFolderLock lock(folder);
  const HostSystemQuery system;
  ProgramHelp help(ctx);
  help.installF1Key();

  std::unique_ptr<Kmenu> window = StartProgram(ctx, system, lock);
  if (!window) return 0;
  Kmenu& menu = *window;

  // ---- Menu entries: one line per entry; an entry left out stays disabled. ----
  // Kmenu has already set ScreenNo, StatusFromMenu, SimulationOn, asked the
  // display-mode question and passed the password gate when an action runs.
  // The password dialog CTSSET3 (sets ctx.run.PasswordOk): menu.setPasswordDialog(...).
  menu.setEntryAction(QStringLiteral("H01"), [&help] { help.openContents(); });
  menu.setEntryAction(QStringLiteral("S05"), [&] { KSET01(ctx, &menu).exec(); });
  menu.setEntryAction(QStringLiteral("S10"), [&] { KAKURITU(ctx, &menu).exec(); });
  // Screen 1 does not block the menu; it deletes itself when closed.
  menu.setEntryAction(QStringLiteral("F08"), [&ctx] { POMU_M1::open(ctx); });
  // ---- End of the menu entries. ----

  menu.show();
  return app.exec();
}
