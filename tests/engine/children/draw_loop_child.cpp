// Draws in a loop in the given program folder, logging every draw, and tells
// the parent about each finished draw on standard output as
// "<draw number> <kind number>", one line each. The parent kills it with
// SIGKILL at random moments and checks that the files agree with what it was told.
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/drawing_log.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

// Any message is a failure the parent must see: it goes to standard error.
class ReportingPrompter final : public Prompter {
 public:
  void message(const QString& text, MessageIcon, const QString&) override {
    std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
  }
  bool askYesNo(const QString& text, MessageIcon icon, const QString& title) override {
    message(text, icon, title);
    return false;
  }
  std::optional<QString> askText(const QString& prompt, const QString&, const QString&) override {
    message(prompt, MessageIcon::None, {});
    return std::nullopt;
  }
  std::optional<QString> chooseOpenFile(const QString&, const QString&) override { return {}; }
  std::optional<QString> chooseSaveFile(const QString&, const QString&) override { return {}; }
  std::optional<quint32> chooseColour(quint32) override { return {}; }
  std::optional<FontChoice> chooseFont(const FontChoice&) override { return {}; }
  void endProgram() override {}
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: draw_loop_child FOLDER\n");
    return 2;
  }
  ReportingPrompter prompter;
  SystemClock clock;
  SeededRandomSource random;
  ProgramContext ctx(QString::fromLocal8Bit(argv[1]), prompter, clock, random);
  if (!LoadEnvironment(ctx)) return 3;
  ctx.run.LogPath = ctx.filePath(kLogFileName);
  ctx.run.ScreenNo = 1;

  for (;;) {
    Draw(ctx);
    const ProbabilityData& p = ctx.prob;
    const std::string line = std::to_string(p.TotalCount - p.RemainingCount) + " " +
                             std::to_string(ctx.run.WinKind + 1) + "\n";
    // One write per line: a pipe never splits a write this short.
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      return 4;
    if (p.RemainingCount <= 0) return 0;
  }
}
