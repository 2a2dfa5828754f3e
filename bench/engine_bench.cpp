// Engine figures as ratios against a baseline measured in the same run.
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/draw_journal.h"
#include "engine/drawing_log.h"
#include "engine/durable_file.h"
#include "engine/headless_prompter.h"
#include "engine/log_chain.h"
#include "engine/record_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The bare flush protocols BM_Draw is measured against: the same files and
// bytes, the same flushes, none of the draw's own work.

// Appends bytes to the file at path (created if need be) and flushes its data.
void AppendAndFlush(const QByteArray& path, const QByteArray& bytes) {
  const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  benchmark::DoNotOptimize(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())));
  ::fdatasync(fd);
  ::close(fd);
}

// Three flushes: the stock replaced durably (its data, then its folder) and
// the 32-byte log record appended and flushed.
void BM_BareThreeFlushes(benchmark::State& state) {
  QTemporaryDir dir(BenchFolderTemplate(state));
  RecordWriter writer;
  WriteProbabilityRecord(writer, EndlessStock());
  const QByteArray bytes = writer.bytes();
  const QByteArray record = BuildLogRecord(1, 6, 0, QDateTime::currentDateTime());
  const QString path = dir.filePath(QStringLiteral("KAKURITU.REC"));
  const QByteArray logPath = QFile::encodeName(dir.filePath(kLogFileName));
  for (auto _ : state) {
    WriteFileDurably(path, bytes);
    AppendAndFlush(logPath, record);
  }
}
BENCHMARK(BM_BareThreeFlushes)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Six flushes, as the draw makes them today: the intent record written in
// place and flushed, then its folder; the stock replaced durably (two); the
// log record and its chain line, each appended and flushed; the intent
// record removed without a flush.
void BM_BareSixFlushes(benchmark::State& state) {
  QTemporaryDir dir(BenchFolderTemplate(state));
  RecordWriter writer;
  WriteProbabilityRecord(writer, EndlessStock());
  const QByteArray bytes = writer.bytes();
  // The intent record of the old protocol held the draw's log record: the
  // journal's encoding of a step that carries just that record is its size.
  JournalStep intentStep;
  intentStep.logBytes = BuildLogRecord(1, 6, 0, QDateTime::currentDateTime());
  const QByteArray intent = EncodeJournalStep(intentStep);
  const QByteArray chainLine = QByteArray("1 ") + QByteArray(2 * kChainHashSize, 'a') + '\n';
  const QString path = dir.filePath(QStringLiteral("KAKURITU.REC"));
  const QByteArray intentPath = QFile::encodeName(dir.filePath(QStringLiteral(".pomudraw.intent")));
  const QByteArray logPath = QFile::encodeName(dir.filePath(kLogFileName));
  const QByteArray chainPath = QFile::encodeName(dir.filePath(kLogChainFileName));
  for (auto _ : state) {
    const int fd = ::open(intentPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(::write(fd, intent.constData(), static_cast<size_t>(intent.size())));
    ::fdatasync(fd);
    ::close(fd);
    SyncFolder(dir.path());
    WriteFileDurably(path, bytes);
    AppendAndFlush(logPath, intentStep.logBytes);
    AppendAndFlush(chainPath, chainLine);
    ::unlink(intentPath.constData());
  }
}
BENCHMARK(BM_BareSixFlushes)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The log step of a draw as it is: the record appended and flushed, then its
// chain line appended and flushed (AppendLogRecord).
void BM_AppendLogRecordWithChain(benchmark::State& state) {
  QTemporaryDir dir(BenchFolderTemplate(state));
  HeadlessPrompter prompter;
  SystemClock clock;
  SeededRandomSource random(1);
  ProgramContext ctx(dir.path(), prompter, clock, random);
  ctx.run.LogPath = ctx.filePath(kLogFileName);
  const QByteArray record = BuildLogRecord(1, 6, 0, QDateTime::currentDateTime());
  for (auto _ : state) benchmark::DoNotOptimize(AppendLogRecord(ctx, record));
}
BENCHMARK(BM_AppendLogRecordWithChain)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Its baseline: the log step without a chain, as the draw made it before (open
// without following links, append after the last whole record, flush).
void BM_LogAppendWithoutChain(benchmark::State& state) {
  QTemporaryDir dir(BenchFolderTemplate(state));
  const QByteArray record = BuildLogRecord(1, 6, 0, QDateTime::currentDateTime());
  const QByteArray logPath = QFile::encodeName(dir.filePath(kLogFileName));
  for (auto _ : state) {
    const int fd = ::open(logPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    struct stat st {};
    ::fstat(fd, &st);
    QFile log;
    log.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    log.seek(LogRecordCount(log.size()) * kLogRecordSize);
    log.write(record);
    benchmark::DoNotOptimize(SyncFile(log));
    log.close();
  }
}
BENCHMARK(BM_LogAppendWithoutChain)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A log of a million records with its chain, written once per process by the
// program's own append (in memory, so that the figures are the work, not the disk).
const QString& MillionRecordLog() {
  static QTemporaryDir dir(QStringLiteral("/dev/shm/pomu_chain_XXXXXX"));
  static const QString path = [] {
    HeadlessPrompter prompter;
    SystemClock clock;
    SeededRandomSource random(1);
    ProgramContext ctx(dir.path(), prompter, clock, random);
    ctx.run.LogPath = ctx.filePath(kLogFileName);
    QByteArray records;
    const QDateTime when = QDateTime::currentDateTime();
    for (int n = 1; n <= 1000000; ++n)
      records += BuildLogRecord(n, static_cast<qint16>(n % 12 + 1), 0, when);
    AppendLogRecord(ctx, records);
    return ctx.run.LogPath;
  }();
  return path;
}

// Verifying a million records: reading both files and recomputing every link.
void BM_VerifyMillionRecords(benchmark::State& state) {
  const QString& path = MillionRecordLog();
  for (auto _ : state) {
    const ChainVerdict verdict = VerifyLogChainFiles(path);
    if (verdict.status != ChainStatus::Ok || verdict.records != 1000000)
      state.SkipWithError("the million-record log does not verify");
  }
}
BENCHMARK(BM_VerifyMillionRecords)->UseRealTime()->Unit(benchmark::kMillisecond);

// Its baseline: what sha256sum does with the same two files, each read in
// the same blocks and hashed whole.
void BM_Sha256MillionRecordsAndChain(benchmark::State& state) {
  const QString& path = MillionRecordLog();
  QByteArray block(256 * 1024, Qt::Uninitialized);
  for (auto _ : state) {
    for (const QString& name : {path, LogChainPath(path)}) {
      QFile file(name);
      file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
      QCryptographicHash hash(QCryptographicHash::Sha256);
      qint64 got = 0;
      while ((got = file.read(block.data(), block.size())) > 0)
        hash.addData(QByteArrayView(block.constData(), got));
      benchmark::DoNotOptimize(hash.resultView().data());
    }
  }
}
BENCHMARK(BM_Sha256MillionRecordsAndChain)->UseRealTime()->Unit(benchmark::kMillisecond);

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
