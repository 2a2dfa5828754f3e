// Engine figures as ratios against a baseline measured in the same run.
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/drawing_log.h"
#include "engine/durable_file.h"
#include "engine/headless_prompter.h"
#include "engine/record_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Saving the drawing data: encoding plus the durable replace.
void BM_SaveProbabilityData(benchmark::State& state) {
  QTemporaryDir dir;
  HeadlessPrompter prompter;
  SystemClock clock;
  SeededRandomSource random(1);
  ProgramContext ctx(dir.path(), prompter, clock, random);
  ctx.prob = FactoryProbabilityData();
  for (auto _ : state) benchmark::DoNotOptimize(SaveProbabilityData(ctx));
}
BENCHMARK(BM_SaveProbabilityData)->Unit(benchmark::kMicrosecond);

// Baseline: the bare durable replace of the same bytes.
void BM_BareDurableWrite(benchmark::State& state) {
  QTemporaryDir dir;
  RecordWriter writer;
  WriteProbabilityRecord(writer, FactoryProbabilityData());
  const QByteArray bytes = writer.bytes();
  const QString path = dir.filePath(QStringLiteral("KAKURITU.REC"));
  for (auto _ : state) benchmark::DoNotOptimize(WriteFileDurably(path, bytes));
}
BENCHMARK(BM_BareDurableWrite)->Unit(benchmark::kMicrosecond);

// A stock that a benchmark cannot run down: six kinds of 100 million tickets.
ProbabilityData EndlessStock() {
  ProbabilityData p = FactoryProbabilityData();
  for (int i = 0; i < 6; ++i) p.SetCount[i] = 100000000;
  p.TotalCount = p.RemainingCount = 600000000;
  return p;
}

// The folder of a draw benchmark: the system's temporary folder on disk, or
// memory (/dev/shm) with argument 1, where no flush waits for a device and
// the draw's own work shows.
QString BenchFolderTemplate(const benchmark::State& state) {
  const QString base = state.range(0) == 1 ? QStringLiteral("/dev/shm") : QDir::tempPath();
  return base + QStringLiteral("/pomu_bench_XXXXXX");
}

// One whole draw: load, pick, durable save, log append.
void BM_Draw(benchmark::State& state) {
  QTemporaryDir dir(BenchFolderTemplate(state));
  HeadlessPrompter prompter;
  SystemClock clock;
  SeededRandomSource random(1);
  ProgramContext ctx(dir.path(), prompter, clock, random);
  ApplyEnvironmentFactoryValues(ctx.env, dir.path());
  ApplyEnvironmentFactoryTail(ctx.env);
  ctx.env.LogOn = -1;
  ctx.run.LogPath = ctx.filePath(kLogFileName);
  ctx.prob = EndlessStock();
  SaveProbabilityData(ctx);
  for (auto _ : state) Draw(ctx);
}
BENCHMARK(BM_Draw)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Baseline of BM_Draw: the bare durable replace of the same bytes and the
// same 32-byte append with the same flush to disk.
void BM_BareDurableWriteAndAppend(benchmark::State& state) {
  QTemporaryDir dir(BenchFolderTemplate(state));
  RecordWriter writer;
  WriteProbabilityRecord(writer, EndlessStock());
  const QByteArray bytes = writer.bytes();
  const QByteArray record = BuildLogRecord(1, 6, 0, QDateTime::currentDateTime());
  const QString path = dir.filePath(QStringLiteral("KAKURITU.REC"));
  const QString logPath = dir.filePath(kLogFileName);
  for (auto _ : state) {
    WriteFileDurably(path, bytes);
    QFile log(logPath);
    log.open(QIODevice::ReadWrite);
    log.seek(LogRecordCount(log.size()) * kLogRecordSize);
    log.write(record);
    benchmark::DoNotOptimize(SyncFile(log));
    log.close();
  }
}
BENCHMARK(BM_BareDurableWriteAndAppend)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Reading and parsing both settings files.
void BM_ReadEnvironmentRecord(benchmark::State& state) {
  EnvironmentData e;
  ApplyEnvironmentFactoryValues(e, QStringLiteral("/tmp"));
  RecordWriter writer;
  WriteEnvironmentRecord(writer, e);
  const QByteArray bytes = writer.bytes();
  for (auto _ : state) {
    RecordReader reader(bytes);
    EnvironmentData back;
    benchmark::DoNotOptimize(ReadEnvironmentRecord(reader, back));
  }
}
BENCHMARK(BM_ReadEnvironmentRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
