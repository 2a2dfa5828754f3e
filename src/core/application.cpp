#include "core/application.h"

#include "core/audience_screen.h"
#include "core/help/program_help.h"
#include "core/japanese_fonts.h"
#include "core/kmenu_main_window.h"
#include "core/kmenu_start_up.h"
#include "core/platform/data_folder.h"
#include "core/platform/single_copy_lock.h"
#include "core/platform/system_check.h"
#include "core/program_icon.h"
#include "core/qt_prompter.h"
#include "core/start_up_marks.h"
#include "engine/record_file.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

#include <future>
#include <thread>

namespace {

// Qt reads fontconfig's settings and lists the installed fonts at the first
// text a window lays out: tens of milliseconds that the main window's first
// label would wait for. A thread of its own does it ahead: fontconfig's
// settings while the application connects to the display, then Qt's list
// (the font database may be asked from any thread) while the data folder,
// the icon, the settings and the data files are read.
class FontListAhead {
 public:
  FontListAhead()
      : thread_([made = made_.get_future()]() mutable {
          FcInit();
          if (made.get()) QFontDatabase::families();
        }) {}
  FontListAhead(const FontListAhead&) = delete;
  FontListAhead& operator=(const FontListAhead&) = delete;
  ~FontListAhead() {
    tell(false);
    wait();
  }

  void listOnceTheApplicationIsMade() { tell(true); }
  // Before the application is destroyed: the list belongs to it.
  void wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  void tell(bool applicationMade) {
    if (told_) return;
    told_ = true;
    made_.set_value(applicationMade);
  }

  std::promise<bool> made_;
  bool told_ = false;
  std::thread thread_;
};

}  // namespace

bool InstallQtJapaneseTexts(QCoreApplication& app) {
  // Owned by the application, so that it outlives every window that asks it.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

int RunProgram(int argc, char* argv[], const MenuWiring& wireMenu, const HookWiring& wireHooks) {
  FontListAhead fonts;
  QApplication app(argc, argv);
  // Done with the fonts before the application goes, however the start ends.
  const auto fontsDone = qScopeGuard([&fonts] { fonts.wait(); });
  MarkStartUp("application");
  QApplication::setApplicationName(QStringLiteral("pomurika"));
  InstallJapaneseFontSubstitutes();
  QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
  MarkStartUp("font");
  fonts.listOnceTheApplicationIsMade();
  // Message-box buttons and Qt's other own texts read はい / いいえ / キャンセル.
  InstallQtJapaneseTexts(app);
  MarkStartUp("translations");

  // The data folder holds the data files and the defaults they name; it is
  // also the working folder. A copy in a folder of its own keeps it there.
  QString movedNotice;
  const QString folder = PrepareDataFolder(QCoreApplication::applicationDirPath(), &movedNotice);
  QDir::setCurrent(folder);
  MarkStartUp("data folder");
  QApplication::setWindowIcon(ProgramIcon(folder));
  MarkStartUp("icon");

  QtPrompter prompter;
  // Every data file is CP932: without the codec nothing could be read right,
  // and a save would garble the operator's texts.
  if (!RequireTextCodec(prompter)) return 1;
  MarkStartUp("codec");
  // Told once, before anything is read from the folder the operator did not choose.
  if (!movedNotice.isEmpty()) prompter.message(movedNotice, MessageIcon::Information);
  SystemClock clock;
  SeededRandomSource random;
  ProgramContext ctx(folder, prompter, clock, random);
  InstallAudienceDisplay(ctx);
  if (wireHooks) wireHooks(ctx);
  MarkStartUp("hooks");

  // Held until the program ends: it is what keeps a second copy out.
  ProgramFolderLock lock(folder);
  const HostSystemQuery system;
  ProgramHelp help(ctx);
  help.installF1Key();
  MarkStartUp("lock and help");

  std::unique_ptr<Kmenu> window = StartProgram(ctx, system, lock);
  if (!window) return 0;
  MarkStartUp("main window made");
  Kmenu& menu = *window;

  wireMenu(ctx, menu, help);
  MarkStartUp("menu wired");

  menu.show();
  MarkStartUp("shown");
  QTimer::singleShot(0, [] { MarkStartUp("event loop"); });
  return app.exec();
}
