// The program's start-up in a process of its own, for the tests that need
// two real copies. It runs the real lock and system check on the program
// folder given as its argument; its messages go to standard output instead of
// message boxes, so a refused copy ends without waiting for a click.
#include "core/kmenu_main_window.h"
#include "core/kmenu_start_up.h"
#include "core/platform/single_copy_lock.h"
#include "core/platform/system_check.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

void Report(const ScriptedPrompter& prompter) {
  for (const ScriptedPrompter::Call& call : prompter.calls)
    std::printf("message|%d|%s\n", static_cast<int>(call.icon), call.text.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  ScriptedPrompter prompter;
  SystemClock clock;
  SeededRandomSource random(1);
  ProgramContext ctx(folder, prompter, clock, random);
  ctx.hooks.screenSize = [] { return QSize(1024, 768); };
  ProgramFolderLock lock(folder);
  const HostSystemQuery system;

  std::unique_ptr<Kmenu> window = StartProgram(ctx, system, lock);
  Report(prompter);
  if (!window) {
    std::printf("ended\n");
    return 3;
  }
  window->show();
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
