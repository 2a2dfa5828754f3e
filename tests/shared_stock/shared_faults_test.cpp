// The shared stock under the faults a venue brings: a joined counter whose
// sharing settings are damaged never draws on its own, a restart after a cut
// at any point of the mirror appends nothing twice and tells what was never
// shown, a counter stopped while it holds the event's row lock holds no other
// counter up, and the views that only read create nothing on the server.
#include "shared_stock_fixture.h"

#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/stock_home.h"
#include "shared_stock/shared_stock_home.h"
#include "shared_stock/stock_schema.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <iostream>
#include <set>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

namespace {

struct DamagedSettings {
  const char* name;
  // Damages the settings file at path (the mark stays as the join left it).
  std::function<void(const QString& path)> damage;
};

void Replace(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(SharedFaults, AJoinedCounterWhoseSettingsCannotBeUsedNeverDrawsOnItsOwn) {
  const std::vector<DamagedSettings> cases = {
      {"missing", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
      {"garbage",
       [](const QString& path) { Replace(path, QByteArray("\xff\xfe\x00\x81garbage", 11)); }},
      {"truncated to 40 bytes", [](const QString& path) { Replace(path, Read(path).left(40)); }},
      {"empty", [](const QString& path) { Replace(path, {}); }},
      {"a folder in its place",
       [](const QString& path) {
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_TRUE(QDir().mkdir(path));
       }},
      {"a link to a good copy",
       [](const QString& path) {
         const QString copy = path + QStringLiteral(".copy");
         ASSERT_TRUE(QFile::rename(path, copy));
         ASSERT_TRUE(QFile::link(copy, path));
       }},
      {"a FIFO in its place",
       [](const QString& path) {
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
       }},
      {"sharing turned off by hand",
       [](const QString& path) { Replace(path, Read(path).replace("enabled=1", "enabled=0")); }},
      {"another event by hand",
       [](const QString& path) { Replace(path, Read(path).replace("event=", "event=other ")); }},
  };
  const QString event = QStringLiteral("damaged settings");
  for (const DamagedSettings& c : cases) {
    SCOPED_TRACE(c.name);
    DropEvent(event);
    TestCounter a(QStringLiteral("A"), event);
    ASSERT_TRUE(a.stock().publish(StockOf({1, 3, 5, 10, 10, 50}), 6, false).ok());
    a.saveSettings();
    ProgramContext& ctx = a.program.ctx;
    // The counter's own files hold tickets: a local draw would succeed.
    ctx.prob = StockOf({2, 2, 2, 2, 2, 2});
    ASSERT_TRUE(SaveProbabilityData(ctx));
    const QByteArray stockBefore = a.program.readFile(kProbabilityFileName);
    const QString settingsPath = ctx.filePath(kSharedStockFileName);
    c.damage(settingsPath);

    SharedStockHome home(ctx);
    home.load();
    a.program.prompter.calls.clear();
    EXPECT_FALSE(DrawTicket(ctx));
    EXPECT_FALSE(DrawTicket(ctx));
    ASSERT_EQ(a.program.prompter.texts().size(), 2);
    const QString said = a.program.prompter.texts().front();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(settingsPath))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("イベント「damaged settings」")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("共有をやめる"))) << said.toStdString();
    // Nothing was drawn anywhere.
    EXPECT_EQ(a.program.readFile(kProbabilityFileName), stockBefore);
    EXPECT_TRUE(a.logBytes().isEmpty());
    EXPECT_TRUE(EventRows(event).empty());
    // The simulation, which asks whether the stock is shared, stays refused.
    EXPECT_TRUE(static_cast<bool>(ctx.hooks.sharedDraw));
  }
}

TEST(SharedFaults, SettingsSavedWithWindowsLineEndingsKeepCleanNames) {
  TestCounter a(QStringLiteral("A"), QStringLiteral("crlf"));
  SharedStockSettings s = a.settings;
  s.server.user = QStringLiteral("pomu_admin");
  QByteArray bytes = SharedStockFileBytes(s);
  bytes.replace("\n", "\r\n");
  const SharedStockSettings read = ParseSharedStockFile(bytes);
  EXPECT_TRUE(read.enabled);
  EXPECT_EQ(read.server, s.server);
  EXPECT_EQ(read.event, s.event);
  EXPECT_EQ(read.counter, s.counter);
  // And that counter draws.
  a.program.writeFile(kSharedStockFileName, bytes);
  ASSERT_TRUE(a.stock().publish(StockOf({1, 3, 5, 10, 10, 50}), 6, true).ok());
  SharedStock fromFile(a.program.ctx, ReadSharedStockSettings(a.program.ctx));
  EXPECT_TRUE(fromFile.draw()) << a.program.prompter.texts().join('\n').toStdString();
}

// Six draws, then a restart after a cut at one point of the mirror: the log
// ends with this counter's draws exactly once each, as the server has them,
// and the operator hears of a draw the screen never showed.
TEST(SharedFaults, ARestartFollowsTheEventBySequenceAndAppendsNothingTwice) {
  struct Cut {
    const char* name;
    // Records the log gains after the six draws (demonstrations logged on
    // this counter, as an earlier version did).
    int demonstrations;
    // The mark is put back to where it was before the last draw.
    bool markBehind;
    // The last draw's record is taken off the log (a crash before it).
    bool recordLost;
    bool told;
  };
  const std::vector<Cut> cuts = {
      {"demonstrations after the last draw", 7, false, false, false},
      {"a crash between the log and the mark", 0, true, false, false},
      {"demonstrations, then a crash before the mark", 3, true, false, false},
      {"a crash between the commit and the log", 0, true, true, true},
  };
  const QString event = QStringLiteral("by sequence");
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    DropEvent(event);
    TestCounter a(QStringLiteral("A"), event);
    ASSERT_TRUE(a.stock().publish(StockOf({1, 3, 5, 10, 10, 50}), 6, false).ok());
    ProgramContext& ctx = a.program.ctx;
    QByteArray markBeforeLast;
    for (int i = 0; i < 6; ++i) {
      markBeforeLast = a.program.readFile(kSharedStockMarkFileName);
      ASSERT_TRUE(a.stock().draw());
    }
    if (cut.recordLost) {
      const QByteArray log = a.logBytes();
      QFile::remove(ctx.filePath(kLogFileName));
      QFile::remove(ctx.filePath(QStringLiteral("pomulog.chain")));
      ASSERT_TRUE(AppendLogRecord(ctx, log.left(log.size() - kLogRecordSize)));
    }
    QByteArray demonstrations;
    for (int i = 0; i < cut.demonstrations; ++i)
      demonstrations += BuildLogRecord(100 + i, 6, 0, ctx.clock.now());
    if (!demonstrations.isEmpty()) {
      ASSERT_TRUE(AppendLogRecord(ctx, demonstrations));
    }
    if (cut.markBehind) a.program.writeFile(kSharedStockMarkFileName, markBeforeLast);
    const QByteArray logAtRestart = a.logBytes();

    // The restart: a new stock on the same folder, and one more draw.
    a.program.prompter.calls.clear();
    SharedStock restarted(ctx, ReadSharedStockSettings(ctx));
    ASSERT_TRUE(restarted.draw()) << a.program.prompter.texts().join('\n').toStdString();
    const std::vector<EventDraw> own = EventRows(event, QStringLiteral("A"));
    ASSERT_EQ(own.size(), 7u);
    QByteArray expected = RecordsOf({own.begin(), own.begin() + 5});
    if (cut.recordLost) {
      expected += demonstrations + own[5].record;
    } else {
      expected += own[5].record + demonstrations;
    }
    expected += own[6].record;
    EXPECT_EQ(a.logBytes().size() / kLogRecordSize, expected.size() / kLogRecordSize);
    EXPECT_TRUE(a.logBytes() == expected) << "the log is not the draws once each in order";
    EXPECT_TRUE(a.logBytes().startsWith(logAtRestart));
    const QStringList texts = a.program.prompter.texts();
    if (cut.told) {
      ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
      // The record's kind number: two characters after the six of the draw number.
      const int kind = own[5].record.mid(6, 2).trimmed().toInt();
      ASSERT_GE(kind, 1);
      EXPECT_EQ(
          texts.front(),
          QStringLiteral("前回の抽選は記録されていました：%1").arg(ctx.env.KindName[kind - 1]));
    } else {
      EXPECT_TRUE(texts.isEmpty()) << texts.join('\n').toStdString();
    }
    EXPECT_EQ(ReadSharedStockMark(ctx)->lastSeq, own[6].seq);
  }
}

// A counter stopped (SIGSTOP) while it holds the event's row lock: the server
// ends its transaction after its idle limit, the other counter draws within
// its deadline, and the stopped one, resumed, shows nothing it did not commit.
TEST(SharedFaults, ACounterStoppedHoldingTheRowLockHoldsNoOtherCounterUp) {
  const QString event = QStringLiteral("stopped counter");
  auto counters = CountersOn(event, StockOf({1, 3, 5, 10, 10, 20000}), 2);
  TestCounter& a = *counters[0];
  TestCounter& b = *counters[1];
  QProcess child;
  child.start(QStringLiteral(POMU_SHARED_CHILD),
              {b.program.ctx.programFolder, QStringLiteral("100000"), QStringLiteral("--persist")});
  ASSERT_TRUE(child.waitForStarted());
  const pid_t pid = static_cast<pid_t>(child.processId());
  QByteArray output;
  while (output.count("SHOWN") < 3 && child.state() == QProcess::Running) {
    child.waitForReadyRead(1000);
    output += child.readAllStandardOutput();
  }

  // Stop it at random moments until it is caught holding the row lock.
  PgSession probe(TestServer());
  ASSERT_TRUE(probe.connect());
  bool caught = false;
  const auto locked = [&probe, &event] {
    probe.exec("BEGIN");
    const PgResult r = probe.exec("SELECT 1 FROM pomurika.events WHERE name = $1 FOR UPDATE NOWAIT",
                                  {PgParam::text(event)});
    probe.exec("ROLLBACK");
    return !r.ok() && r.sqlState() == "55P03";
  };
  for (int attempt = 0; attempt < 2000 && !caught; ++attempt) {
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // Still locked a moment later: not a commit the server was finishing.
    caught = locked() && (QThread::msleep(300), locked());
    if (!caught) {
      ::kill(pid, SIGCONT);
      QThread::usleep(200 + attempt % 7 * 300);
    }
  }
  ASSERT_TRUE(caught) << "the child was never stopped while it held the row lock";

  // Without bounds the other counter would wait for as long as B stays
  // stopped; a watchdog resumes B after 20 s so that the test ends.
  std::atomic<bool> done = false;
  std::thread watchdog([&done, pid] {
    for (int i = 0; i < 200 && !done; ++i) QThread::msleep(100);
    ::kill(pid, SIGCONT);
  });
  QElapsedTimer waited;
  waited.start();
  const bool drew = a.stock().draw();
  const qint64 firstDrawMs = waited.elapsed();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.stock().draw());
  done = true;
  watchdog.join();
  std::cout << "with B stopped holding the row lock, A's draw took " << firstDrawMs << " ms\n";
  EXPECT_TRUE(drew) << a.program.prompter.texts().join('\n').toStdString();
  EXPECT_LT(firstDrawMs, a.settings.deadlineSeconds * 1000);

  // B, resumed, finds its transaction ended and draws on; what it showed is
  // on the server, once.
  while (output.count("SHOWN") < 8 && child.state() == QProcess::Running) {
    child.waitForReadyRead(1000);
    output += child.readAllStandardOutput();
  }
  child.kill();
  child.waitForFinished();
  output += child.readAllStandardOutput();
  std::set<QByteArray> onServer;
  for (const EventDraw& row : EventRows(event, QStringLiteral("B"))) onServer.insert(row.record);
  int shown = 0;
  std::set<QByteArray> seen;
  for (const QByteArray& line : output.split('\n')) {
    if (!line.startsWith("SHOWN ")) continue;
    const QByteArray record = QByteArray::fromHex(line.mid(6));
    EXPECT_TRUE(onServer.count(record)) << "B showed a draw the server does not hold";
    EXPECT_TRUE(seen.insert(record).second) << "B showed a draw twice";
    ++shown;
  }
  EXPECT_GE(shown, 8);
  PgSession session(TestServer());
  EXPECT_EQ(VerifyEventChain(session, event).status, ChainStatus::Ok);
}

TEST(SharedFaults, ViewsThatOnlyReadCreateNothingAndNameAnUnknownUser) {
  PgSession admin(TestServer());
  ASSERT_TRUE(admin.connect());
  admin.exec("DROP DATABASE IF EXISTS pomu_bare");
  ASSERT_TRUE(admin.exec("CREATE DATABASE pomu_bare").ok());
  ServerAddress bare = TestServer();
  bare.database = QStringLiteral("pomu_bare");
  {
    PgSession view(bare);
    QString cause;
    bool missing = false;
    EXPECT_FALSE(ReadEventSummary(view, QStringLiteral("any"), cause, missing));
    EXPECT_TRUE(cause.contains(QStringLiteral("共有在庫の表がまだありません")))
        << cause.toStdString();
    EXPECT_EQ(VerifyEventChain(view, QStringLiteral("any")).status, ChainStatus::Unreadable);
    PgSession check(bare);
    ASSERT_TRUE(check.connect());
    const PgResult schemas = check.exec(
        "SELECT count(*) FROM information_schema.schemata WHERE schema_name = 'pomurika'");
    EXPECT_EQ(schemas.number(0, 0), 0) << "a view created the tables";
  }
  admin.exec("DROP DATABASE pomu_bare");

  PgSession stranger(TestServer(QStringLiteral("nobody_here")));
  EXPECT_FALSE(stranger.connect());
  EXPECT_TRUE(stranger.lastError().startsWith(
      QStringLiteral("ユーザー「nobody_here」はサーバーにありません")))
      << stranger.lastError().toStdString();
}

// The server's backend for this counter stopped (SIGSTOP) in the middle of a
// draw: the window's thread goes on painting, gives up after the deadline
// with one message naming the server (in display mode one that waits for no
// button), and the draw left open is resolved before the next one: it was
// committed after all, so the operator hears of it with its prize, and the
// log holds every draw once.
TEST(SharedFaults, AServerThatStopsAnsweringHoldsTheWindowForTheDeadlineOnly) {
  int argc = 1;
  char name[] = "shared_stock_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  for (const bool displayMode : {false, true}) {
    SCOPED_TRACE(displayMode ? "display mode" : "operator");
    const QString event = QStringLiteral("stopped backend");
    DropEvent(event);
    TestCounter a(QStringLiteral("A"), event);
    ASSERT_TRUE(a.stock().publish(StockOf({1, 3, 5, 10, 10, 50}), 6, false).ok());
    a.stock().session().disconnect();
    SharedStockSettings settings = a.stock().settings();
    settings.deadlineSeconds = 2;
    ASSERT_TRUE(SaveSharedStockSettings(a.program.ctx, settings));
    ProgramContext& ctx = a.program.ctx;
    ctx.env.DisplayMode = displayMode ? -1 : 0;
    ctx.env.DisplayDemoOnly = 0;
    SharedStockHome home(ctx);
    QStringList notices;
    home.setNotice([&notices](const QString& text) { notices << text; });
    home.load();
    ASSERT_TRUE(DrawTicket(ctx)) << a.program.prompter.texts().join('\n').toStdString();

    PgSession probe(TestServer());
    ASSERT_TRUE(probe.connect());
    const PgResult backend = probe.exec(
        "SELECT pid FROM pg_stat_activity WHERE datname = 'pomu'"
        " AND application_name = 'pomurika' AND pid <> pg_backend_pid()");
    ASSERT_EQ(backend.rows(), 1);
    const pid_t pid = static_cast<pid_t>(backend.number(0, 0));
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);

    int ticks = 0;
    QTimer paint;
    QObject::connect(&paint, &QTimer::timeout, [&ticks] { ++ticks; });
    paint.start(20);
    a.program.prompter.calls.clear();
    QElapsedTimer waited;
    waited.start();
    const bool drew = DrawTicket(ctx);
    const qint64 waitedMs = waited.elapsed();
    paint.stop();
    ::kill(pid, SIGCONT);
    std::cout << "a stopped backend held the draw " << waitedMs << " ms; the window's timer ran "
              << ticks << " times\n";
    EXPECT_FALSE(drew);
    EXPECT_GE(waitedMs, 2000);
    EXPECT_LT(waitedMs, 3000);
    EXPECT_GE(ticks, 50) << "the window's thread did not run while it waited";
    const QStringList said = displayMode ? notices : a.program.prompter.texts();
    ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_TRUE(said.front().contains(settings.server.display())) << said.front().toStdString();
    EXPECT_TRUE(said.front().contains(QStringLiteral("応答しません")));
    if (displayMode) {
      EXPECT_TRUE(a.program.prompter.calls.isEmpty());
    }

    // Resumed: the draw left open committed; it is told, then the next is drawn.
    notices.clear();
    a.program.prompter.calls.clear();
    ASSERT_TRUE(DrawTicket(ctx));
    const std::vector<EventDraw> rows = EventRows(event, QStringLiteral("A"));
    ASSERT_EQ(rows.size(), 3u);
    const int kind = rows[1].record.mid(6, 2).trimmed().toInt();
    ASSERT_GE(kind, 1);
    const QStringList told = displayMode ? notices : a.program.prompter.texts();
    EXPECT_EQ(
        told,
        QStringList{
            QStringLiteral("前回の抽選は記録されていました：%1").arg(ctx.env.KindName[kind - 1])});
    EXPECT_TRUE(a.logBytes() == RecordsOf(rows)) << "the log is not the draws once each";
  }
}
