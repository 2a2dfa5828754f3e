// A draw is shown only when it is on disk, and after a crash the stock and the
// log agree: the intent record written before the stock save settles the draw.
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "support/draw_setup.h"

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <functional>
#include <optional>

#include <sys/resource.h>

namespace {

const QString kLogWriteError = QStringLiteral("ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！");
const QString kPendingWriteError = QStringLiteral("抽選データを保存できません！");

bool PendingExists(const TestProgram& p) {
  return QFileInfo(p.path(kPendingDrawFileName)).exists();
}

// Files larger than limit cannot be written while it lives, even by root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST(PendingDraw, EncodesAndRefusesTornBytes) {
  PendingDraw draw;
  draw.drawNo = 123456;
  draw.drawnAfter = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 123443};
  draw.logged = true;
  draw.record = BuildLogRecord(123456, 12, 2, QDateTime(QDate(2015, 3, 1), QTime(9, 5, 7)));
  const QByteArray bytes = EncodePendingDraw(draw);
  const std::optional<PendingDraw> back = DecodePendingDraw(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->drawNo, draw.drawNo);
  EXPECT_EQ(back->drawnAfter, draw.drawnAfter);
  EXPECT_TRUE(back->logged);
  EXPECT_EQ(back->record, draw.record);

  // Cut anywhere, or with one byte changed, it is no intent record.
  for (qsizetype length : {qsizetype{0}, qsizetype{8}, bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(DecodePendingDraw(bytes.left(length)).has_value()) << length;
  QByteArray changed = bytes;
  changed[12] = static_cast<char>(changed[12] ^ 1);
  EXPECT_FALSE(DecodePendingDraw(changed).has_value());

  draw.logged = false;
  const std::optional<PendingDraw> unlogged = DecodePendingDraw(EncodePendingDraw(draw));
  ASSERT_TRUE(unlogged.has_value());
  EXPECT_FALSE(unlogged->logged);
  EXPECT_TRUE(unlogged->record.isEmpty());
}

// What a crash can leave: the stock with or without the second draw, the log
// with none, a torn part or all of its record, the chain with or without its
// line (written only after the whole record).
struct ReplayCase {
  const char* name;
  bool stockCounts;
  bool logged;
  int logTailBytes;  // of the second draw's record on disk: 0, torn, or 32
  int expectedTailBytes;
  int chainTailBytes = 0;  // of the second draw's chain line: 0, torn, or all (-1)
};

// The second draw of a setup that drew once (a kind 4): the stock it leaves,
// and its intent record, written as the draw writes it before the stock save.
struct SecondDraw {
  ProbabilityData after;
  PendingDraw pending;
};
SecondDraw WriteSecondDrawIntent(DrawSetup& s, bool logged) {
  SecondDraw draw{s.stored(), {}};
  draw.after.DrawnCount[3] += 1;
  draw.after.RemainingCount -= 1;
  draw.pending.drawNo = draw.after.TotalCount - draw.after.RemainingCount;
  draw.pending.drawnAfter = draw.after.DrawnCount;
  draw.pending.logged = logged;
  draw.pending.record = BuildLogRecord(draw.pending.drawNo, 4, 0, s.program.clock.now());
  s.program.writeFile(kPendingDrawFileName, EncodePendingDraw(draw.pending));
  return draw;
}

TEST(PendingDraw, ReplayMakesTheLogAgreeWithTheStock) {
  const ReplayCase cases[] = {
      {"counted, no record yet", true, true, 0, 32},
      {"counted, torn record", true, true, 11, 32},
      {"counted, record written", true, true, 32, 32},
      {"counted, record and torn chain line", true, true, 32, 32, 30},
      {"counted, record and chain line written", true, true, 32, 32, -1},
      {"not counted, no record", false, true, 0, 0},
      {"not counted, torn record", false, true, 20, 0},
      {"not counted, record written", false, true, 32, 0},
      {"not counted, record and chain line written", false, true, 32, 0, -1},
      {"counted, logging off", true, false, 0, 0},
      {"not counted, logging off", false, false, 0, 0},
  };
  for (const ReplayCase& c : cases) {
    DrawSetup s;
    s.ctx.env.LogOn = -1;
    s.random.script({0.0});
    ASSERT_TRUE(Draw(s.ctx)) << c.name;
    const QByteArray firstRecord = s.program.readFile(kLogFileName);
    ASSERT_EQ(firstRecord.size(), kLogRecordSize);
    const QByteArray firstChain = s.program.readFile(kLogChainFileName);

    // The second draw, as far as the crash let it go.
    const auto [after, pending] = WriteSecondDrawIntent(s, c.logged);
    if (c.stockCounts) s.store(after);
    const QByteArray stockBefore = s.program.readFile(kProbabilityFileName);
    s.program.writeFile(kLogFileName, firstRecord + pending.record.left(c.logTailBytes));
    QByteArray previous = QByteArray::fromHex(firstChain.right(65).left(64));
    const QByteArray secondLine = ChainLines(2, previous, pending.record);
    s.program.writeFile(kLogChainFileName, firstChain + secondLine.left(c.chainTailBytes));

    EXPECT_TRUE(ReplayPendingDraw(s.ctx)) << c.name;
    EXPECT_EQ(s.program.readFile(kLogFileName),
              firstRecord + pending.record.left(c.expectedTailBytes))
        << c.name;
    // The chain follows the log: the second draw's line where its record stays.
    EXPECT_EQ(s.program.readFile(kLogChainFileName),
              firstChain + (c.expectedTailBytes ? secondLine : QByteArray()))
        << c.name;
    EXPECT_EQ(s.program.readFile(kProbabilityFileName), stockBefore) << c.name;
    EXPECT_FALSE(PendingExists(s.program)) << c.name;
    EXPECT_TRUE(s.program.prompter.calls.isEmpty()) << c.name;

    // The next draw follows on from whatever the stock says.
    s.random.script({0.0});
    ASSERT_TRUE(Draw(s.ctx)) << c.name;
    const QByteArray log = s.program.readFile(kLogFileName);
    EXPECT_EQ(log.right(kLogRecordSize).left(6).trimmed().toInt(), c.stockCounts ? 3 : 2) << c.name;
    const ChainVerdict verdict = VerifyLogChainFiles(s.program.path(kLogFileName));
    EXPECT_EQ(verdict.status, ChainStatus::Ok)
        << c.name << ": " << ChainVerdictReport(verdict).data();
  }
}

// The replay completes the chain line of its own draw only: a record someone
// else appended without a line stays unchained and is reported.
TEST(PendingDraw, ReplayChainsItsOwnRecordOnly) {
  DrawSetup s;
  s.ctx.env.LogOn = -1;
  s.random.script({0.0});
  ASSERT_TRUE(Draw(s.ctx));
  const QByteArray chainBefore = s.program.readFile(kLogChainFileName);
  const QByteArray foreign = BuildLogRecord(99, 1, 0, s.program.clock.now());

  const auto [after, pending] = WriteSecondDrawIntent(s, true);
  s.store(after);
  s.program.writeFile(kLogFileName, s.program.readFile(kLogFileName) + foreign + pending.record);

  ASSERT_TRUE(ReplayPendingDraw(s.ctx));
  const QByteArray chain = s.program.readFile(kLogChainFileName);
  ASSERT_TRUE(chain.startsWith(chainBefore));
  EXPECT_TRUE(chain.mid(chainBefore.size()).startsWith("3 ")) << chain.data();
  EXPECT_EQ(chain.count('\n'), chainBefore.count('\n') + 1);
  const ChainVerdict verdict = VerifyLogChainFiles(s.program.path(kLogFileName));
  EXPECT_EQ(verdict.status, ChainStatus::Mismatch);
  EXPECT_EQ(verdict.record, 2);
  EXPECT_EQ(verdict.fault, ChainFault::NotChained);
}

TEST(PendingDraw, TornIntentRecordIsDroppedAndChangesNothing) {
  DrawSetup s;
  s.ctx.env.LogOn = -1;
  s.program.writeFile(kLogFileName, QByteArray(40, 'x'));
  s.program.writeFile(kPendingDrawFileName, "POMUDRW1\x01\x02");
  const QByteArray stock = s.program.readFile(kProbabilityFileName);
  EXPECT_TRUE(ReplayPendingDraw(s.ctx));
  EXPECT_FALSE(PendingExists(s.program));
  EXPECT_EQ(s.program.readFile(kLogFileName), QByteArray(40, 'x'));
  EXPECT_EQ(s.program.readFile(kProbabilityFileName), stock);
}

// A draw that cannot be made durable is not made at all: Draw says so, the
// stock in memory and on disk is the one from before, the log has no record.
struct FailedDrawCase {
  const char* name;
  std::function<void(DrawSetup&)> block;
  QString messageStart;  // empty: the stock save's own message
};

TEST(PendingDraw, FailedDrawLeavesNoTrace) {
  const FailedDrawCase cases[] = {
      {"intent record cannot be written",
       [](DrawSetup& s) {
         ASSERT_TRUE(QDir(s.program.folder.path()).mkdir(kPendingDrawFileName));
         s.program.writeFile(kPendingDrawFileName + QStringLiteral("/keep"), "x");
       },
       kPendingWriteError + u'\n'},
      {"stock cannot be saved", [](DrawSetup&) {}, QString()},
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
  };
  for (const FailedDrawCase& c : cases) {
    DrawSetup s;
    s.ctx.env.LogOn = -1;
    c.block(s);
    const QByteArray stock = s.program.readFile(kProbabilityFileName);
    const QByteArray other = s.program.readFile(QStringLiteral("other.txt"));
    ASSERT_GT(stock.size(), 400);
    s.random.script({0.0});
    bool drawn = false;
    {
      // Room for the intent record, none for the stock.
      std::optional<FileSizeLimit> limit;
      if (c.messageStart.isNull()) limit.emplace(400);
      drawn = Draw(s.ctx);
    }
    EXPECT_FALSE(drawn) << c.name;
    EXPECT_EQ(s.program.readFile(kProbabilityFileName), stock) << c.name;
    EXPECT_EQ(s.ctx.prob.DrawnCount, s.stored().DrawnCount) << c.name;
    EXPECT_EQ(s.ctx.prob.RemainingCount, s.stored().RemainingCount) << c.name;
    EXPECT_EQ(s.program.readFile(QStringLiteral("other.txt")), other) << c.name;
    EXPECT_FALSE(s.program.readFile(kLogFileName).contains("1     1 2015")) << c.name;
    EXPECT_EQ(QFileInfo(s.program.path(kPendingDrawFileName)).isDir(),
              c.name == std::string("intent record cannot be written"))
        << c.name;
    ASSERT_FALSE(s.program.prompter.calls.isEmpty()) << c.name;
    if (!c.messageStart.isNull()) {
      EXPECT_TRUE(s.program.prompter.calls.last().text.startsWith(c.messageStart))
          << c.name << ": " << s.program.prompter.calls.last().text.toStdString();
    }
  }
}

TEST(PendingDraw, DemonstrationWritesNoIntentRecord) {
  DrawSetup s;
  s.ctx.env.DisplayMode = -1;
  s.ctx.env.DisplayDemoOnly = -1;
  s.ctx.env.LogOn = -1;
  // A leftover intent record is no business of a demonstration.
  s.program.writeFile(kPendingDrawFileName, "leftover");
  s.random.script({0.0});
  EXPECT_TRUE(Draw(s.ctx));
  EXPECT_EQ(s.program.readFile(kPendingDrawFileName), QByteArray("leftover"));
  EXPECT_EQ(s.program.readFile(kLogFileName).size(), kLogRecordSize);
}

}  // namespace
