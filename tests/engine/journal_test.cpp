// Stock, log and chain change together through the drawing journal: a draw,
// a simulation run with its put-back and clearing the log each end, after a
// kill at any file call and the next start's replay, either as they began or
// whole; a draw that cannot be made durable leaves no trace and is not shown.
#include "engine/audience_display.h"
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/draw_journal.h"
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "engine/log_reader.h"
#include "engine/simulation.h"
#include "support/draw_setup.h"
#include "support/metered_file_calls.h"
#include "support/stopping_file_calls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <functional>
#include <map>
#include <optional>

#include <sys/stat.h>

namespace {

const QString kLogWriteError = QStringLiteral("ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！");
const QString kJournalWriteError = QStringLiteral("抽選データを保存できません！");

qint32 JournalDrawn(const ProbabilityData& p) { return p.TotalCount - p.RemainingCount; }

ChainVerdict Verify(const DrawSetup& s) {
  return VerifyLogChainFiles(s.program.path(kLogFileName));
}

// What the next start does: fresh run values, then the journal's replay.
void Restart(DrawSetup& s) {
  const QString logPath = s.ctx.run.LogPath;
  s.ctx.fileCalls = nullptr;
  s.ctx.run = RuntimeValues{};
  s.ctx.run.LogPath = logPath;
  s.program.prompter.calls.clear();
  ASSERT_TRUE(ReplayJournal(s.ctx));
  EXPECT_TRUE(s.program.prompter.calls.isEmpty())
      << s.program.prompter.texts().join(u'|').toStdString();
}

void DrawOnce(DrawSetup& s) {
  s.random.script({0.0});
  ASSERT_TRUE(Draw(s.ctx));
}

TEST(Journal, StepEncodesAndRefusesTornBytes) {
  JournalStep step;
  step.stock = QByteArray("stock\r\n");
  step.realStock = QByteArray("real\r\n");
  step.logPos = 64;
  step.logBytes = BuildLogRecord(3, 4, 0, QDateTime(QDate(2015, 3, 1), QTime(9, 5, 7)));
  step.chainPos = 123;
  step.chainBytes = "3 abc\n";
  step.stockBeforeHash = QByteArray(32, '\x5a');
  const QByteArray bytes = EncodeJournalStep(step);
  const std::optional<JournalStep> back = DecodeJournalStep(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->stock, step.stock);
  EXPECT_EQ(back->realStock, step.realStock);
  EXPECT_EQ(back->logPos, 64);
  EXPECT_EQ(back->logBytes, step.logBytes);
  EXPECT_EQ(back->chainPos, 123);
  EXPECT_EQ(back->chainBytes, step.chainBytes);
  EXPECT_EQ(back->stockBeforeHash, step.stockBeforeHash);
  EXPECT_FALSE(back->clearLog);
  for (qsizetype length : {qsizetype{0}, qsizetype{8}, bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(DecodeJournalStep(bytes.left(length)).has_value()) << length;
  EXPECT_TRUE(DecodeJournalStep(EncodeJournalStep(JournalStep{}))->empty());
}

// Runs operation in a setup that prepare made, with the program killed at its
// first, second, ... change of a file until it runs through; after every kill
// the next start's replay must leave what check accepts.
void KillAtEveryFileCall(const std::function<void(DrawSetup&)>& prepare,
                         const std::function<void(DrawSetup&)>& operation,
                         const std::function<void(DrawSetup&, bool completed, int n)>& check) {
  for (int n = 1; n < 500; ++n) {
    DrawSetup s;
    prepare(s);
    if (::testing::Test::HasFatalFailure()) return;
    StoppingFileCalls calls;
    calls.killAt(n);
    s.ctx.fileCalls = &calls;
    operation(s);
    const bool completed = !calls.killed();
    Restart(s);
    check(s, completed, n);
    if (::testing::Test::HasFailure() || completed) {
      if (completed) std::printf("ran through after %d file changes\n", n - 1);
      return;
    }
  }
  ADD_FAILURE() << "the operation never ran through";
}

// Stock, log and chain agree: a record per draw the stock counts, every
// record chained.
void ExpectAgree(DrawSetup& s, int n) {
  const ProbabilityData stock = s.stored();
  const ChainVerdict verdict = Verify(s);
  EXPECT_EQ(verdict.status, ChainStatus::Ok)
      << "kill " << n << ": " << ChainVerdictReport(verdict).data();
  EXPECT_EQ(verdict.records, JournalDrawn(stock)) << "kill " << n;
  EXPECT_EQ(s.program.readFile(kLogFileName).size() % kLogRecordSize, 0) << "kill " << n;
}

TEST(Journal, DrawKilledAtEveryFileCallLeavesStockLogAndChainAgreeing) {
  for (const bool firstDraw : {true, false}) {
    qint32 before = 0;
    KillAtEveryFileCall(
        [&](DrawSetup& s) {
          s.ctx.env.LogOn = -1;
          if (!firstDraw) DrawOnce(s);
          before = JournalDrawn(s.stored());
        },
        [](DrawSetup& s) {
          s.random.script({0.0});
          Draw(s.ctx);
        },
        [&](DrawSetup& s, bool completed, int n) {
          ExpectAgree(s, n);
          const qint32 after = JournalDrawn(s.stored());
          EXPECT_TRUE(after == before || after == before + 1) << "kill " << n;
          if (completed) {
            EXPECT_EQ(after, before + 1);
          }
          // The next draw follows on from whatever the kill left.
          DrawOnce(s);
          ExpectAgree(s, n);
        });
  }
}

// The stock, log and chain as they stand.
struct FilesNow {
  QByteArray stock;
  QByteArray log;
  QByteArray chain;
};

// Logging on and two draws made.
FilesNow TwoLoggedDraws(DrawSetup& s) {
  s.ctx.env.LogOn = -1;
  DrawOnce(s);
  DrawOnce(s);
  return {s.program.readFile(kProbabilityFileName), s.program.readFile(kLogFileName),
          s.program.readFile(kLogChainFileName)};
}

void RunWhole(Simulation& sim) {
  std::vector<SimulationLine> lines;
  sim.startRun({});
  while (sim.drawSome(1000, lines) > 0) {
  }
}

// A simulation run stored and then put back (クリア, or the dialog closed) or
// registered (closed in the registration mode), killed anywhere: after the
// next start the operator's own stock is back and the log and chain are as
// they were, or the registered run is the stock and the log holds it whole;
// either way stock, log and chain agree. A rehearsal never reaches the log.
TEST(Journal, SimulationKilledAtEveryFileCallLeavesTheRealStockOrTheRegisteredRun) {
  for (const bool registered : {false, true}) {
    SCOPED_TRACE(registered ? "registered" : "put back");
    FilesNow before;
    qint64 runRecords = 0;
    bool sawRegistered = false;
    KillAtEveryFileCall(
        [&](DrawSetup& s) {
          before = TwoLoggedDraws(s);
          LoadProbabilityData(s.ctx);
          runRecords = s.ctx.prob.RemainingCount;
        },
        [registered](DrawSetup& s) {
          Simulation sim(s.ctx);
          RunWhole(sim);
          if (!sim.finishRun()) return;
          if (registered)
            sim.keepStoredRuns();
          else
            sim.putBack();
        },
        [&](DrawSetup& s, bool completed, int n) {
          ExpectAgree(s, n);
          const QByteArray log = s.program.readFile(kLogFileName);
          if (s.program.readFile(kProbabilityFileName) == before.stock) {
            EXPECT_EQ(log, before.log) << "kill " << n;
            EXPECT_EQ(s.program.readFile(kLogChainFileName), before.chain) << "kill " << n;
            EXPECT_FALSE(completed && registered) << "kill " << n;
          } else {
            sawRegistered = true;
            EXPECT_TRUE(registered) << "kill " << n;
            EXPECT_EQ(s.stored().RemainingCount, 0) << "kill " << n;
            EXPECT_EQ(log.size(), before.log.size() + runRecords * kLogRecordSize) << "kill " << n;
            EXPECT_TRUE(log.startsWith(before.log)) << "kill " << n;
          }
        });
    EXPECT_EQ(sawRegistered, registered);
  }
}

// The calls that `fails` names ("write pomulog.dat", "rename KAKURITU.REC",
// as StoppingFileCalls names them) fail for as long as it is set, as on a
// full disk.
class LastingFailure final : public FileCalls {
 public:
  std::function<bool(const QString&)> fails;

  int open(const QByteArray& path, int flags, mode_t mode) override {
    const int fd = FileCalls::open(path, flags, mode);
    if (fd >= 0) names_[fd] = QFileInfo(QFile::decodeName(path)).fileName();
    return fd;
  }
  ssize_t write(int fd, const void* buffer, size_t size) override {
    return failing("write " + names_[fd]) ? refuse() : FileCalls::write(fd, buffer, size);
  }
  ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) override {
    return failing("write " + names_[fd]) ? refuse() : FileCalls::pwrite(fd, buffer, size, offset);
  }
  int rename(const QByteArray& from, const QByteArray& to) override {
    return failing("rename " + QFileInfo(QFile::decodeName(to)).fileName())
               ? static_cast<int>(refuse())
               : FileCalls::rename(from, to);
  }

 private:
  bool failing(const QString& call) const { return fails && fails(call); }
  static ssize_t refuse() {
    errno = ENOSPC;
    return -1;
  }
  std::map<int, QString> names_;
};

// A registration whose records cannot be logged does not make the run real:
// the operator's stock comes back, at once or, when even that cannot be
// saved, before the next draw, which then follows the real draws.
TEST(Journal, RegistrationThatCannotBeLoggedPutsTheRealStockBack) {
  struct FailureCase {
    const char* name;
    std::function<bool(const QString&)> fails;
    bool putBackAtOnce;
  };
  const FailureCase cases[] = {
      {"the log", [](const QString& call) { return call == "write pomulog.dat"; }, true},
      {"the chain", [](const QString& call) { return call == "write pomulog.chain"; }, true},
      {"the journal", [](const QString& call) { return call == "write .pomudraw.journal"; }, false},
      {"the log and the stock's replacement",
       [](const QString& call) {
         return call == "write pomulog.dat" || call == "rename KAKURITU.REC";
       },
       false},
      {"every write", [](const QString& call) { return call.startsWith("write "); }, false},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    DrawSetup s;
    s.ctx.env.LogOn = -1;
    DrawOnce(s);
    const QByteArray real = s.program.readFile(kProbabilityFileName);
    const QByteArray log = s.program.readFile(kLogFileName);
    LoadProbabilityData(s.ctx);
    Simulation sim(s.ctx);
    RunWhole(sim);
    ASSERT_TRUE(sim.finishRun());

    LastingFailure failure;
    failure.fails = c.fails;
    s.ctx.fileCalls = &failure;
    EXPECT_FALSE(sim.keepStoredRuns());
    EXPECT_FALSE(s.program.prompter.calls.isEmpty());
    s.ctx.fileCalls = nullptr;
    EXPECT_EQ(s.program.readFile(kProbabilityFileName) == real, c.putBackAtOnce);
    EXPECT_EQ(s.program.readFile(kLogFileName), log);

    // The next draw follows the one real draw.
    s.program.prompter.clear();
    DrawOnce(s);
    EXPECT_EQ(s.stored().RemainingCount, 77);
    ExpectAgree(s, 0);
  }
}

// A run stored and then killed before the dialog closed: the next start puts
// the operator's stock back; the registration mode keeps the run instead.
TEST(Journal, StoredRunIsPutBackAtTheNextStartUnlessKept) {
  for (const bool keep : {false, true}) {
    DrawSetup s;
    s.ctx.env.LogOn = -1;
    DrawOnce(s);
    const QByteArray real = s.program.readFile(kProbabilityFileName);
    LoadProbabilityData(s.ctx);
    Simulation sim(s.ctx);
    std::vector<SimulationLine> lines;
    sim.startRun({});
    while (sim.drawSome(1000, lines) > 0) {
    }
    ASSERT_TRUE(sim.finishRun());
    EXPECT_EQ(s.stored().RemainingCount, 0);
    if (keep) {
      ASSERT_TRUE(sim.keepStoredRuns());
    }
    Restart(s);
    EXPECT_EQ(s.program.readFile(kProbabilityFileName) == real, !keep) << keep;
    EXPECT_EQ(Verify(s).status, ChainStatus::Ok);
  }
}

TEST(Journal, ClearingTheLogKilledAtEveryFileCallIsOneStep) {
  QByteArray oldLog;
  QByteArray oldChain;
  KillAtEveryFileCall(
      [&](DrawSetup& s) {
        const FilesNow before = TwoLoggedDraws(s);
        oldLog = before.log;
        oldChain = before.chain;
      },
      [](DrawSetup& s) { DeleteLog(s.ctx); },
      [&](DrawSetup& s, bool completed, int n) {
        const QByteArray log = s.program.readFile(kLogFileName);
        const QByteArray chain = s.program.readFile(kLogChainFileName);
        const bool old = log == oldLog && chain == oldChain;
        const bool cleared = log.isEmpty() && chain.startsWith("# pomulog chain started ") &&
                             chain.endsWith(" after clearing\n") && chain.count('\n') == 1;
        EXPECT_TRUE(old || cleared)
            << "kill " << n << ": log " << log.size() << ", chain " << chain.constData();
        if (completed) {
          EXPECT_TRUE(cleared);
        }
        DrawOnce(s);
        const ChainVerdict verdict = Verify(s);
        EXPECT_EQ(verdict.status, ChainStatus::Ok)
            << "kill " << n << ": " << ChainVerdictReport(verdict).data();
      });
}

// Each step of the draw's append failing: the draw is not shown, and stock,
// log and chain are as they were, and agree.
struct AppendFault {
  const char* name;
  QString call;    // the call that fails: "<what> <file>"
  int occurrence;  // which of the matching calls
  QString messageStart;
  QString file;  // the file the message names with the cause
};

TEST(Journal, EachFailingStepOfTheAppendLeavesNoDrawAndTheFilesAgreeing) {
  const QString stockMessage = QStringLiteral("抽選データ「KAKURITU.REC」を保存できません！");
  const AppendFault faults[] = {
      {"journal write", "write .pomudraw.journal", 1, kJournalWriteError, kJournalFileName},
      {"journal flush", "flush .pomudraw.journal", 1, kJournalWriteError, kJournalFileName},
      {"log write", "write pomulog.dat", 1, kLogWriteError, kLogFileName},
      {"log flush", "flush pomulog.dat", 1, kLogWriteError, kLogFileName},
      {"new log's folder flush", "flush <folder>", 1, kLogWriteError, kLogFileName},
      {"chain line write", "write pomulog.chain", 1, kLogWriteError, kLogChainFileName},
      {"chain line flush", "flush pomulog.chain", 1, kLogWriteError, kLogChainFileName},
      {"new chain's folder flush", "flush <folder>", 2, kLogWriteError, kLogChainFileName},
      {"stock replace", "rename KAKURITU.REC", 1, stockMessage, kProbabilityFileName},
  };
  for (const AppendFault& f : faults) {
    DrawSetup s;
    // One draw without logging: the journal exists, the log and chain do not.
    DrawOnce(s);
    s.ctx.env.LogOn = -1;
    const QByteArray stock = s.program.readFile(kProbabilityFileName);
    StoppingFileCalls calls;
    int seen = 0;
    calls.failWhen([&](const QString& call) { return call == f.call && ++seen == f.occurrence; },
                   ENOSPC);
    s.ctx.fileCalls = &calls;
    s.random.script({0.0});
    EXPECT_FALSE(Draw(s.ctx)) << f.name;
    s.ctx.fileCalls = nullptr;
    ASSERT_EQ(seen, f.occurrence) << f.name << ": the step was never reached";
    ASSERT_FALSE(s.program.prompter.calls.isEmpty()) << f.name;
    EXPECT_TRUE(s.program.prompter.calls.last().text.startsWith(f.messageStart))
        << f.name << ": " << s.program.prompter.calls.last().text.toStdString();
    // One message, naming the folder and the file with the cause.
    EXPECT_EQ(s.program.prompter.calls.size(), 1) << f.name;
    EXPECT_TRUE(s.program.prompter.calls.last().text.contains(
        QStringLiteral("\n%1\n「%2」: ディスクの空き容量が足りません")
            .arg(QDir::toNativeSeparators(s.program.folder.path()), f.file)))
        << f.name << ": " << s.program.prompter.calls.last().text.toStdString();
    EXPECT_EQ(s.program.readFile(kProbabilityFileName), stock) << f.name;
    EXPECT_EQ(JournalDrawn(s.ctx.prob), 1) << f.name;
    EXPECT_TRUE(s.program.readFile(kLogFileName).isEmpty()) << f.name;
    EXPECT_EQ(Verify(s).status, ChainStatus::Ok) << f.name;
    // Nothing of it comes back at the next start, and the next draw is the second.
    Restart(s);
    EXPECT_EQ(s.program.readFile(kProbabilityFileName), stock) << f.name;
    DrawOnce(s);
    const QByteArray log = s.program.readFile(kLogFileName);
    ASSERT_EQ(log.size(), kLogRecordSize) << f.name;
    EXPECT_EQ(log.left(6).trimmed(), "2") << f.name;
    EXPECT_EQ(Verify(s).status, ChainStatus::Ok) << f.name;
  }
}

// A draw that cannot be made durable is not made at all: Draw says so, the
// stock in memory and on disk is the one from before, the log has no record.
TEST(Journal, DrawThatCannotBeWrittenLeavesNoTrace) {
  struct Case {
    const char* name;
    std::function<void(DrawSetup&)> block;
    QString messageStart;
  };
  const Case cases[] = {
      {"journal is a folder",
       [](DrawSetup& s) {
         ASSERT_TRUE(QDir(s.program.folder.path()).mkdir(kJournalFileName));
         s.program.writeFile(kJournalFileName + QStringLiteral("/keep"), "x");
       },
       kJournalWriteError + u'\n'},
      {"log is a folder",
       [](DrawSetup& s) { ASSERT_TRUE(QDir(s.program.folder.path()).mkdir(kLogFileName)); },
       kLogWriteError + u'\n'},
      {"log is a symlink",
       [](DrawSetup& s) {
         s.program.writeFile(QStringLiteral("other.txt"), "first line\nlast line\n");
         ASSERT_TRUE(QFile::link(s.program.path(QStringLiteral("other.txt")),
                                 s.program.path(kLogFileName)));
       },
       kLogWriteError + u'\n'},
      {"log is a pipe",
       [](DrawSetup& s) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(s.program.path(kLogFileName)).constData(), 0644), 0);
       },
       kLogWriteError + u'\n'},
  };
  for (const Case& c : cases) {
    DrawSetup s;
    s.ctx.env.LogOn = -1;
    c.block(s);
    const QByteArray stock = s.program.readFile(kProbabilityFileName);
    const QByteArray other = s.program.readFile(QStringLiteral("other.txt"));
    s.random.script({0.0});
    EXPECT_FALSE(Draw(s.ctx)) << c.name;
    EXPECT_EQ(s.program.readFile(kProbabilityFileName), stock) << c.name;
    EXPECT_EQ(s.ctx.prob.DrawnCount, s.stored().DrawnCount) << c.name;
    EXPECT_EQ(s.program.readFile(QStringLiteral("other.txt")), other) << c.name;
    ASSERT_FALSE(s.program.prompter.calls.isEmpty()) << c.name;
    EXPECT_TRUE(s.program.prompter.calls.last().text.startsWith(c.messageStart))
        << c.name << ": " << s.program.prompter.calls.last().text.toStdString();
  }
}

// A draw keeps the journal open and the stock's path found for the run; a
// file put in the place of any of the four between two draws still meets
// the gate: a link or a pipe is refused (nothing written through it, no
// wait on the pipe), a journal removed is made again, a stock renamed to
// other letters is found again.
TEST(Journal, FilesChangedBetweenDrawsMeetTheGateAgain) {
  enum class Put { Link, Pipe, Nothing, Renamed };
  struct Case {
    QString file;
    Put put;
    bool drawn;  // the second draw is made
  };
  const Case cases[] = {
      {kJournalFileName, Put::Link, false},     {kJournalFileName, Put::Pipe, false},
      {kLogFileName, Put::Link, false},         {kLogFileName, Put::Pipe, false},
      {kLogChainFileName, Put::Link, false},    {kLogChainFileName, Put::Pipe, false},
      {kProbabilityFileName, Put::Link, false}, {kProbabilityFileName, Put::Pipe, false},
      {kJournalFileName, Put::Nothing, true},   {kProbabilityFileName, Put::Renamed, true},
  };
  const QString renamed = QStringLiteral("kakuritu.rec");
  for (const Case& c : cases) {
    const std::string name = c.file.toStdString() + " " + std::to_string(static_cast<int>(c.put));
    DrawSetup s;
    s.ctx.env.LogOn = -1;
    s.ctx.run.LogPath = s.program.path(kLogFileName);
    DrawOnce(s);
    const QString path = s.program.path(c.file);
    const QByteArray other = "not ours\n";
    s.program.writeFile(QStringLiteral("other.txt"), other);
    if (c.put == Put::Renamed) {
      ASSERT_TRUE(QFile::rename(path, s.program.path(renamed))) << name;
    } else {
      ASSERT_TRUE(QFile::remove(path)) << name;
      if (c.put == Put::Link) {
        ASSERT_TRUE(QFile::link(s.program.path(QStringLiteral("other.txt")), path)) << name;
      } else if (c.put == Put::Pipe) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << name;
      }
    }
    s.program.prompter.calls.clear();
    s.random.script({0.0});
    EXPECT_EQ(Draw(s.ctx), c.drawn) << name;
    EXPECT_EQ(s.program.readFile(QStringLiteral("other.txt")), other) << name;
    const qint64 records = c.drawn ? 2 : 1;
    if (c.file != kLogFileName) {
      EXPECT_EQ(QFileInfo(s.program.path(kLogFileName)).size(), records * kLogRecordSize) << name;
    }
    if (!c.drawn) {
      EXPECT_FALSE(s.program.prompter.calls.isEmpty()) << name;
      // Still the link or the pipe: nothing was renamed over it.
      EXPECT_EQ(DataFilePlaceOf(path), DataFilePlace::Other) << name;
      continue;
    }
    EXPECT_TRUE(s.program.prompter.calls.isEmpty())
        << name << s.program.prompter.texts().join(u'|').toStdString();
    if (c.put == Put::Renamed) {
      EXPECT_FALSE(QFile::exists(path)) << name;
      ProbabilityData stock;
      ASSERT_TRUE(ReadProbabilityFile(s.program.path(renamed), stock)) << name;
      EXPECT_EQ(JournalDrawn(stock), 2) << name;
    } else {
      // The step went to a journal at its place, where a start finds it.
      EXPECT_GE(QFileInfo(path).size(), 8192) << name;
    }
    Restart(s);
    EXPECT_EQ(Verify(s).status, ChainStatus::Ok) << name;
  }
}

// The log viewer and the verification open the log through the same gate:
// a pipe in its place is refused at once instead of freezing them.
TEST(Journal, PipeInPlaceOfTheLogIsRefusedWithoutWaiting) {
  DrawSetup s;
  ASSERT_EQ(::mkfifo(QFile::encodeName(s.program.path(kLogFileName)).constData(), 0644), 0);
  LogFileView view;
  EXPECT_FALSE(view.open(s.program.path(kLogFileName)));
  EXPECT_EQ(Verify(s).status, ChainStatus::Unreadable);
}

// A record changed while the program was off is never chained by a replay:
// the chain line comes from the journal (the record as drawn), the log is
// left as it is, the operator is told, and verification shows the change.
TEST(Journal, ReplayNeverChainsARecordChangedWhileOff) {
  // Which file change of the second draw writes its chain line.
  int chainWrite = 0;
  {
    DrawSetup probe;
    probe.ctx.env.LogOn = -1;
    DrawOnce(probe);
    StoppingFileCalls counting;
    counting.failWhen(
        [&](const QString& call) {
          if (call == "write pomulog.chain" && chainWrite == 0) chainWrite = counting.changes();
          return false;
        },
        EIO);
    probe.ctx.fileCalls = &counting;
    DrawOnce(probe);
  }
  ASSERT_GT(chainWrite, 1);

  // Killed after the journal step and the log record, before the chain line.
  DrawSetup s;
  s.ctx.env.LogOn = -1;
  DrawOnce(s);
  StoppingFileCalls dying;
  dying.killAt(chainWrite);
  s.ctx.fileCalls = &dying;
  s.random.script({0.0});
  Draw(s.ctx);
  ASSERT_TRUE(dying.killed());
  s.ctx.fileCalls = nullptr;
  const QByteArray chainBefore = s.program.readFile(kLogChainFileName);
  QByteArray log = s.program.readFile(kLogFileName);
  ASSERT_EQ(log.size(), 2 * kLogRecordSize);
  // Changed while off: the second record names another kind.
  log[kLogRecordSize + 6] = '9';
  s.program.writeFile(kLogFileName, log);

  s.ctx.run = RuntimeValues{};
  s.ctx.run.LogPath = s.program.path(kLogFileName);
  EXPECT_TRUE(ReplayJournal(s.ctx));
  EXPECT_EQ(s.program.readFile(kLogChainFileName).count('\n'), chainBefore.count('\n') + 1);
  EXPECT_EQ(s.program.readFile(kLogFileName), log);
  ASSERT_FALSE(s.program.prompter.calls.isEmpty());
  const ChainVerdict verdict = Verify(s);
  EXPECT_EQ(verdict.status, ChainStatus::Mismatch);
  EXPECT_EQ(verdict.record, 2);
  EXPECT_EQ(verdict.fault, ChainFault::Differs);
}

// A chain that does not parse is moved aside whole (renamed, not copied),
// and the cut end of a log ending inside a record is kept; either is
// reported before the next draw goes on, never cut silently.
TEST(Journal, DamagedChainOrLogIsKeptAndReported) {
  struct Case {
    const char* name;
    QString file;
    QByteArray append;
    QString copyPrefix;
    bool keptWhole;  // the whole file, or only the cut part
  };
  const Case cases[] = {
      {"chain of random bytes", kLogChainFileName, QByteArray(300, '\x8f'),
       QStringLiteral("pomulog.chain.damaged-"), true},
      {"log ending inside a record", kLogFileName, QByteArray("garbage"),
       QStringLiteral("pomulog.dat.damaged-"), false},
  };
  for (const Case& c : cases) {
    DrawSetup s;
    s.ctx.env.LogOn = -1;
    DrawOnce(s);
    const QByteArray damaged = s.program.readFile(c.file) + c.append;
    s.program.writeFile(c.file, damaged);
    DrawOnce(s);
    const QStringList copies = QDir(s.program.folder.path()).entryList({c.copyPrefix + u'*'});
    ASSERT_EQ(copies.size(), 1) << c.name;
    EXPECT_EQ(s.program.readFile(copies[0]), c.keptWhole ? damaged : c.append) << c.name;
    ASSERT_FALSE(s.program.prompter.calls.isEmpty()) << c.name;
    EXPECT_TRUE(s.program.prompter.calls.first().text.contains(copies[0])) << c.name;
    EXPECT_EQ(s.program.readFile(kLogFileName).size(), 2 * kLogRecordSize) << c.name;
  }
}

// Makes the named file of the program folder size bytes long; what it
// grows by is a hole, so a 2 GB file costs nothing on disk.
void Grow(const DrawSetup& s, const QString& name, qint64 size) {
  QFile file(s.program.path(name));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(size));
}

bool NextDraw(DrawSetup& s) {
  s.random.script({0.0});
  return Draw(s.ctx);
}

QStringList Kept(const DrawSetup& s, const QString& name, const QString& mark = "damaged") {
  return QDir(s.program.folder.path()).entryList({name + u'.' + mark + u'*'});
}

// No data file is ever read further than a valid one can go, whatever its
// size: a huge one is renamed aside (never copied) and reported, and the
// operation goes on. Each case meets a 2 GB sparse file; the system calls
// stop at 16 MB, so reading or copying the whole of it fails at once.
TEST(Journal, HugeFilesAreNeverReadWhole) {
  constexpr qint64 kHuge = qint64{2} << 30;
  struct Case {
    const char* name;
    std::function<void(DrawSetup&)> spoil;  // after one draw
    std::function<bool(DrawSetup&)> operation;
    std::function<void(DrawSetup&)> check;
  };
  const Case cases[] = {
      {"chain ending in a hole: the next draw",
       [](DrawSetup& s) { Grow(s, kLogChainFileName, kHuge); }, NextDraw,
       [](DrawSetup& s) {
         const QStringList kept = Kept(s, kLogChainFileName);
         ASSERT_EQ(kept.size(), 1);
         EXPECT_EQ(QFileInfo(s.program.path(kept[0])).size(), kHuge) << "renamed, not copied";
         EXPECT_LT(QFileInfo(s.program.path(kLogChainFileName)).size(), 1024);
         ASSERT_EQ(s.program.prompter.calls.size(), 1);
         EXPECT_TRUE(s.program.prompter.calls[0].text.contains(kept[0]));
         EXPECT_TRUE(s.program.prompter.calls[0].text.contains(kLogChainFileName));
         EXPECT_EQ(QFileInfo(s.program.path(kLogFileName)).size(), 2 * kLogRecordSize);
       }},
      {"log ending inside a record: the next draw",
       [](DrawSetup& s) { Grow(s, kLogFileName, kHuge + 7); }, NextDraw,
       [](DrawSetup& s) {
         const QStringList kept = Kept(s, kLogFileName);
         ASSERT_EQ(kept.size(), 1);
         EXPECT_EQ(QFileInfo(s.program.path(kept[0])).size(), 7) << "the cut part only";
         EXPECT_EQ(QFileInfo(s.program.path(kLogFileName)).size(), kHuge + kLogRecordSize);
         ASSERT_EQ(s.program.prompter.calls.size(), 1);
         EXPECT_TRUE(s.program.prompter.calls[0].text.contains(kept[0]));
       }},
      {"stock of 2 GB beside a journal: the next start",
       [](DrawSetup& s) { Grow(s, kProbabilityFileName, kHuge); },
       [](DrawSetup& s) {
         s.ctx.run = RuntimeValues{};
         return ReplayJournal(s.ctx);
       },
       [](DrawSetup& s) {
         const QStringList kept = Kept(s, kProbabilityFileName);
         ASSERT_EQ(kept.size(), 1);
         EXPECT_EQ(QFileInfo(s.program.path(kept[0])).size(), kHuge) << "renamed, not copied";
         EXPECT_EQ(JournalDrawn(s.stored()), 1) << "the journal's stock";
         ASSERT_EQ(s.program.prompter.calls.size(), 1);
         const QString text = s.program.prompter.calls[0].text;
         EXPECT_TRUE(text.contains(kept[0]) && text.contains(kJournalFileName) &&
                     text.contains(QDir::toNativeSeparators(s.program.folder.path())))
             << text.toStdString();
       }},
      {"journal whose step claims 2 GB: the next start",
       [](DrawSetup& s) {
         Grow(s, kJournalFileName, kHuge);
         // Slot 0 claims the newest step, of nearly all the file, after both slots.
         QByteArray header("POMUJRN1");
         for (qint64 value : {qint64{1000}, qint64{16384}, kHuge - 16384}) {
           char le[8];
           qToLittleEndian(value, le);
           header.append(le, 8);
         }
         header += QByteArray(32, '\x11');
         QFile file(s.program.path(kJournalFileName));
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_EQ(file.write(header), header.size());
       },
       [](DrawSetup& s) {
         s.ctx.run = RuntimeValues{};
         return ReplayJournal(s.ctx);
       },
       [](DrawSetup& s) {
         EXPECT_TRUE(s.program.prompter.calls.isEmpty())
             << s.program.prompter.texts().join(u'|').toStdString();
         EXPECT_EQ(JournalDrawn(s.stored()), 1);
       }},
      {"clearing the log beside a 2 GB chain",
       [](DrawSetup& s) { Grow(s, kLogChainFileName, kHuge); },
       [](DrawSetup& s) { return ClearLogAndChain(s.ctx); },
       [](DrawSetup& s) {
         EXPECT_LT(QFileInfo(s.program.path(kLogChainFileName)).size(), 1024);
         EXPECT_FALSE(QFile::exists(s.program.path(kLogFileName)));
       }},
      {"display choice of 2 GB", [](DrawSetup& s) { Grow(s, kAudienceDisplayFileName, kHuge); },
       [](DrawSetup& s) { return ReadAudienceDisplayChoice(s.ctx).isEmpty(); }, [](DrawSetup&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawSetup s;
    s.ctx.env.LogOn = -1;
    DrawOnce(s);
    c.spoil(s);
    s.program.prompter.calls.clear();
    MeteredFileCalls calls(qint64{16} << 20);
    s.ctx.fileCalls = &calls;
    EXPECT_TRUE(c.operation(s));
    s.ctx.fileCalls = nullptr;
    EXPECT_LT(calls.bytesRead(), 64 * 1024);
    EXPECT_LT(calls.bytesWritten(), 64 * 1024);
    c.check(s);
  }
}

}  // namespace
