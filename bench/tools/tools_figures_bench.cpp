// Figures of the simulation and the drawing log viewer, each beside a
// baseline measured in the same run: the dialog's simulation against a bare
// in-memory loop of the engine's picks, opening the log viewer on a million
// records against reading the file's bytes, and the streamed CSV export
// against the bare write of the same bytes.
#include "dialogs/tools/pmchk01_simulation.h"
#include "dialogs/tools/pmchk02_drawing_log.h"
#include "engine/data_files.h"
#include "engine/draw_in_memory.h"
#include "engine/drawing_log.h"
#include "engine/durable_file.h"
#include "engine/export_file.h"
#include "engine/log_reader.h"
#include "engine/simulation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <deque>
#include <fstream>
#include <string>

namespace {

// Answers Yes to every question and the queued name to a save dialog.
class YesPrompter final : public Prompter {
 public:
  void message(const QString&, MessageIcon, const QString&) override {}
  bool askYesNo(const QString&, MessageIcon, const QString&) override { return true; }
  std::optional<QString> askText(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override {
    return {};
  }
  std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&) override {
    return saveName;
  }
  std::optional<quint32> chooseColour(quint32) override { return {}; }
  std::optional<FontChoice> chooseFont(const FontChoice&) override { return {}; }
  void endProgram() override {}
  QString saveName;
};

struct BenchProgram {
  BenchProgram() : random(7), ctx(dir.path(), prompter, clock, random) {
    ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
    ApplyEnvironmentFactoryTail(ctx.env);
  }
  QTemporaryDir dir{QStringLiteral("/dev/shm/pomu_tools_bench_XXXXXX")};
  YesPrompter prompter;
  SystemClock clock;
  SeededRandomSource random;
  ProgramContext ctx;
};

// 100,000 tickets in six kinds, with count band 1 over draws 1,001-2,000.
ProbabilityData Stock100k() {
  ProbabilityData p;
  p.SetCount = {1000, 3000, 5000, 10000, 10000, 71000};
  p.TotalCount = p.RemainingCount = 100000;
  p.BandMode = 2;
  p.CountBand1On = 1;
  p.CountBand1Start = 1001;
  p.CountBand1End = 2000;
  p.CountBand1Prob = {0.02f, 0.05f, 0.1f, 0.1f, 0.1f, 0.63f};
  p.CountBand1Cap = {1000, 3000, 5000, 10000, 10000, 71000};
  RecomputeProbabilities(p, 6, 0);
  return p;
}

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Baseline: the engine's picks over the same stock in a bare loop, in memory.
void BM_BarePickLoop100k(benchmark::State& state) {
  BenchProgram program;
  program.ctx.run.SimulationOn = -1;
  for (auto _ : state) {
    program.ctx.prob = Stock100k();
    const SimulationSegments segments = CountBandSegments(program.ctx.prob);
    for (qint32 n = 0; n < 100000; ++n) {
      const bool inBand = n >= segments.lengths[0] && n < segments.lengths[0] + segments.lengths[1];
      program.ctx.run.SimulationBand = inBand ? 4 : 1;
      DecideTicket(program.ctx);
      DecideShow(program.ctx);
    }
    benchmark::DoNotOptimize(program.ctx.prob.RemainingCount);
  }
}
BENCHMARK(BM_BarePickLoop100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The simulation's own loop over the same stock, without the window: the
// picks, the list lines and the log records (logging on), in memory.
void BM_SimulationLoop100k(benchmark::State& state) {
  BenchProgram program;
  program.ctx.env.LogOn = -1;
  for (auto _ : state) {
    program.ctx.prob = Stock100k();
    Simulation simulation(program.ctx);
    simulation.startRun(CountBandSegments(program.ctx.prob));
    std::vector<SimulationLine> lines;
    lines.reserve(100002);
    while (simulation.drawSome(256, lines) > 0) {
    }
    if (lines.size() != 100002) state.SkipWithError("run incomplete");
  }
}
BENCHMARK(BM_SimulationLoop100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The dialog: "実行(&A)" to "作成しました。", the list model filled, the run's
// slices on the event loop, "KAKURITU.REC" stored once at the end.
void BM_SimulationDialog100k(benchmark::State& state) {
  BenchProgram program;
  program.ctx.run.SimulationOn = -1;
  SaveEnvironment(program.ctx);
  for (auto _ : state) {
    state.PauseTiming();
    program.ctx.prob = Stock100k();
    SaveProbabilityData(program.ctx);
    PMCHK01 dialog(program.ctx);
    dialog.show();
    QApplication::processEvents();
    state.ResumeTiming();
    dialog.CmdA->click();
    while (dialog.runGoing()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.PauseTiming();
    if (dialog.lines().size() != 100002) state.SkipWithError("run incomplete");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SimulationDialog100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// How long "作成中断(&R)" takes to end a run of 3,000,000 tickets: from the
// click to the run stored and the buttons back, measured after 100 ms of run.
void BM_SimulationStop(benchmark::State& state) {
  BenchProgram program;
  program.ctx.run.SimulationOn = -1;
  SaveEnvironment(program.ctx);
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ProbabilityData p;
    p.SetCount = {300000, 300000, 300000, 300000, 300000, 1500000};
    p.TotalCount = p.RemainingCount = 3000000;
    RecomputeProbabilities(p, 6, 0);
    program.ctx.prob = p;
    SaveProbabilityData(program.ctx);
    PMCHK01 dialog(program.ctx);
    dialog.show();
    dialog.CmdA->click();
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 100) QApplication::processEvents();
    state.ResumeTiming();
    QElapsedTimer stop;
    stop.start();
    // The click arrives between two slices, as a real one does.
    QMetaObject::invokeMethod(dialog.CmdStp, "click", Qt::QueuedConnection);
    while (dialog.runGoing()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worst = std::max(worst, stop.nsecsElapsed() / 1e6);
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_SimulationStop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A log of a million records in a folder of its own, logging switched on.
struct MillionLog {
  MillionLog() {
    program.ctx.env.LogOn = -1;
    SaveEnvironment(program.ctx);
    QByteArray log;
    log.reserve(1000000 * kLogRecordSize);
    const QDateTime when(QDate(2026, 12, 13), QTime(10, 0, 0));
    for (int i = 1; i <= 1000000; ++i)
      log += BuildLogRecord(i, static_cast<qint16>(i % 6 + 1), static_cast<qint16>(i % 3), when);
    WriteFileDurably(program.ctx.filePath(kLogFileName), log);
  }
  BenchProgram program;
};

MillionLog& Log() {
  static MillionLog log;
  return log;
}

// Baseline: reading the log's bytes once.
void BM_ReadLogBytes1M(benchmark::State& state) {
  const QString path = Log().program.ctx.filePath(kLogFileName);
  for (auto _ : state) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(file.readAll().size());
  }
}
BENCHMARK(BM_ReadLogBytes1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the viewer on the million records until its first paint.
void BM_OpenLogViewer1M(benchmark::State& state) {
  ProgramContext& ctx = Log().program.ctx;
  const long before = ResidentKb();
  long open = 0;
  for (auto _ : state) {
    PMCHK02 dialog(ctx);
    dialog.show();
    QApplication::processEvents();
    if (dialog.rowCount() != 1000000) state.SkipWithError("log not listed");
    open = std::max(open, ResidentKb());
  }
  state.counters["rss_mb"] = open / 1024.0;
  state.counters["rss_added_mb"] = (open - before) / 1024.0;
  state.counters["peak_rss_mb"] = PeakResidentKb() / 1024.0;
}
BENCHMARK(BM_OpenLogViewer1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CSV of the million records made whole, for the baselines.
QByteArray MillionCsv() {
  LogFileView log;
  log.open(Log().program.ctx.filePath(kLogFileName));
  return LogCsv(log.bytes());
}

qint64 MillionCsvSize() {
  static const qint64 size = MillionCsv().size();
  return size;
}

// The CSV export from the file as the viewer runs it: the log read a block
// at a time, each block quoted into a reused chunk and written to the
// temporary file, then flushed and renamed.
void BM_CsvExport1M(benchmark::State& state) {
  BenchProgram& program = Log().program;
  program.prompter.saveName = program.ctx.filePath(QStringLiteral("export"));
  ExportRequest request{QStringLiteral("?"),    QString(), QString(),
                        QStringLiteral(".CSV"), QString(), true};
  for (auto _ : state) {
    LogCsvSource csv(program.ctx.filePath(kLogFileName));
    const ExportResult result = ExportToFile(program.ctx, request, true,
                                             [&csv](QByteArray& chunk) { return csv.next(chunk); });
    if (result != ExportResult::Written) state.SkipWithError("export failed");
  }
  const qint64 size = QFileInfo(program.prompter.saveName + QStringLiteral(".CSV")).size();
  if (size != MillionCsvSize()) state.SkipWithError("export incomplete");
}
BENCHMARK(BM_CsvExport1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The export as it was before it streamed, for comparison in the same run:
// the whole CSV made in one buffer from the mapped log, then written durably.
void BM_CsvExportWhole1M(benchmark::State& state) {
  const QString path = Log().program.ctx.filePath(QStringLiteral("whole.CSV"));
  for (auto _ : state) {
    if (!WriteFileDurably(path, MillionCsv())) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_CsvExportWhole1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where the export's time goes: making the CSV in chunks without writing it.
void BM_MakeCsvChunks1M(benchmark::State& state) {
  for (auto _ : state) {
    LogCsvSource csv(Log().program.ctx.filePath(kLogFileName));
    QByteArray chunk;
    qint64 total = 0;
    for (ChunkStep step = ChunkStep::More; step == ChunkStep::More; total += chunk.size()) {
      chunk.resize(0);
      step = csv.next(chunk);
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_MakeCsvChunks1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baselines: the same CSV bytes written plainly, and written durably.
void BM_BareWriteCsvBytes1M(benchmark::State& state) {
  const QByteArray csv = MillionCsv();
  const QString path = Log().program.ctx.filePath(QStringLiteral("bare.CSV"));
  for (auto _ : state) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    benchmark::DoNotOptimize(file.write(csv));
    file.close();
  }
}
BENCHMARK(BM_BareWriteCsvBytes1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DurableWriteCsvBytes1M(benchmark::State& state) {
  const QByteArray csv = MillionCsv();
  const QString path = Log().program.ctx.filePath(QStringLiteral("durable.CSV"));
  for (auto _ : state) benchmark::DoNotOptimize(WriteFileDurably(path, csv));
}
BENCHMARK(BM_DurableWriteCsvBytes1M)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
