// Engine figures as ratios against a baseline measured in the same run.
#include "engine/data_files.h"
#include "engine/durable_file.h"
#include "engine/record_file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class SilentPrompter final : public Prompter {
 public:
  void message(const QString&, MessageIcon, const QString&) override {}
  bool askYesNo(const QString&, MessageIcon, const QString&) override { return false; }
  std::optional<QString> askText(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> chooseOpenFile(const QString&, const QString&) override { return {}; }
  std::optional<QString> chooseSaveFile(const QString&, const QString&) override { return {}; }
  std::optional<quint32> chooseColour(quint32) override { return {}; }
  std::optional<FontChoice> chooseFont(const FontChoice&) override { return {}; }
  void endProgram() override {}
};

// Saving the drawing data: encoding plus the durable replace.
void BM_SaveProbabilityData(benchmark::State& state) {
  QTemporaryDir dir;
  SilentPrompter prompter;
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
