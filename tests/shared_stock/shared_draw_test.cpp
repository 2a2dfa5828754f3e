// The shared draw in one process: what a draw leaves on the server and in
// the counter's mirror, the operator's messages when it cannot be made, and
// the names and servers an operator may type.
#include "shared_stock_fixture.h"

#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/stock_home.h"
#include "shared_stock/stock_schema.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

// Two counters take turns for ten rounds, so the server should hold twenty rows numbered 1 to 20
// with no gap or repeat, and each counter's log should equal exactly its own rows filtered by
// counter name.
TEST(SharedDraw, CommitsOnTheServerThenMirrorsStockAndLog) {
  const QString event = QStringLiteral("mirror");
  auto counters = CountersOn(event, StockOf({1, 3, 5, 10, 10, 50}), 2);
  TestCounter& a = *counters[0];
  TestCounter& b = *counters[1];

  // A always draws before B in each round, so B's draw is the last one made; this is why only B's
  // mirror is later expected to match the event's stock.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(a.stock().draw()) << a.program.prompter.texts().join('\n').toStdString();
    ASSERT_TRUE(b.stock().draw()) << b.program.prompter.texts().join('\n').toStdString();
  }
  // A successful draw must leave the operator unprompted; only A's prompter is checked here.
  EXPECT_TRUE(a.program.prompter.calls.isEmpty());
  const std::vector<EventDraw> rows = EventRows(event);
  ASSERT_EQ(rows.size(), 20u);
  // Sequence numbers start at 1, so the row at index i must carry i + 1; a draw lost or doubled
  // between the two counters would shift every later row.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].seq, static_cast<qint64>(i + 1));
  // Each counter's log holds its own draws, exactly as the server has them.
  EXPECT_EQ(a.logBytes(), RecordsOf(EventRows(event, QStringLiteral("A"))));
  EXPECT_EQ(b.logBytes(), RecordsOf(EventRows(event, QStringLiteral("B"))));
  // B drew last: its mirror is the event's stock; A's lags by B's last draw.
  const SharedStock::Outcome now = b.stock().testConnection();
  ASSERT_TRUE(now.ok());
  EXPECT_EQ(b.mirroredStock(), now.event->stock);
  // Between them the counters made twenty draws, so the stock has fallen by exactly twenty from
  // its total.
  EXPECT_EQ(now.event->stock.TotalCount - now.event->stock.RemainingCount, 20);
  EXPECT_EQ(now.event->drawn, 20);
  // Each local chain verifies, and so does the event's.
  EXPECT_EQ(VerifyLogChainFiles(a.program.path(kLogFileName)).status, ChainStatus::Ok);
  PgSession session(TestServer());
  const ChainVerdict verdict = VerifyEventChain(session, event);
  EXPECT_EQ(verdict.status, ChainStatus::Ok);
  // records counts the rows the verifier walked, so 20 also shows no row was skipped.
  EXPECT_EQ(verdict.records, 20);
}

// DrawTicket goes through ctx.hooks.sharedDraw when it is set, except when the display settings
// mark a demonstration.
TEST(SharedDraw, ScreensDrawThroughTheHookExceptInADemonstration) {
  const QString event = QStringLiteral("hook");
  DropEvent(event);
  TestCounter a(QStringLiteral("A"), event);
  ASSERT_TRUE(a.stock().publish(StockOf({1, 3, 5, 10, 10, 50}), 6, false).ok());
  ProgramContext& ctx = a.program.ctx;
  // The hook captures a by reference, so a must outlive every DrawTicket call on this context.
  ctx.hooks.sharedDraw = [&a] { return a.stock().draw(); };
  ASSERT_TRUE(DrawTicket(ctx));
  EXPECT_EQ(EventRows(event).size(), 1u);
  // A display-mode demonstration draws from the local files and leaves the
  // server alone.
  ctx.env.DisplayMode = -1;
  ctx.env.DisplayDemoOnly = -1;
  ASSERT_TRUE(DrawTicket(ctx));
  EXPECT_EQ(EventRows(event).size(), 1u);
}

TEST(SharedDraw, TheStockEndsForEveryCounterAtOnce) {
  const QString event = QStringLiteral("small");
  DropEvent(event);
  // The stock below has three tickets (1 + 2), and the three draws A, B, A empty it.
  TestCounter a(QStringLiteral("A"), event, 2);
  TestCounter b(QStringLiteral("B"), event, 2);
  ASSERT_TRUE(a.stock().publish(StockOf({1, 2}), 2, false).ok());
  ASSERT_TRUE(b.stock().join().ok());
  ASSERT_TRUE(a.stock().draw());
  ASSERT_TRUE(b.stock().draw());
  // After this draw the event holds nothing, but B's mirror was last updated by B's own draw and
  // still counts one ticket.
  ASSERT_TRUE(a.stock().draw());
  // B's mirror still holds a ticket; the event has none. B's next draw
  // draws nothing and says nothing of the server: its stock becomes the
  // event's, empty, for the screen to end on.
  EXPECT_EQ(b.mirroredStock().RemainingCount, 1);
  // An empty event is not a server fault, so the draw fails without a message; the child program
  // likewise tells this case apart by ctx.prob.RemainingCount being 0 or less.
  EXPECT_FALSE(b.stock().draw());
  EXPECT_TRUE(b.program.prompter.calls.isEmpty())
      << b.program.prompter.texts().join('\n').toStdString();
  const SharedStock::Outcome now = a.stock().testConnection();
  ASSERT_TRUE(now.ok());
  EXPECT_EQ(now.event->stock.RemainingCount, 0);
  // Both the in-memory stock and the mirrored file take the event's empty stock, so the screen can
  // end on it.
  EXPECT_EQ(b.program.ctx.prob, now.event->stock);
  EXPECT_EQ(b.mirroredStock(), now.event->stock);
  EXPECT_EQ(EventRows(event).size(), 3u);
}

// The last publish argument chooses replacement; without it an existing event is refused and left
// as it was.
TEST(SharedDraw, PublishReplacesAnEventOnlyWhenAskedTo) {
  const QString event = QStringLiteral("replace");
  DropEvent(event);
  TestCounter a(QStringLiteral("A"), event);
  ASSERT_TRUE(a.stock().publish(StockOf({1, 3, 5, 10, 10, 50}), 6, false).ok());
  ASSERT_TRUE(a.stock().draw());
  const SharedStock::Outcome refused = a.stock().publish(StockOf({2, 2, 2, 2, 2, 2}), 6, false);
  ASSERT_EQ(refused.result, SharedStock::Result::EventExists);
  // The stock held 1 + 3 + 5 + 10 + 10 + 50 = 79 tickets; after one draw the refusal reports 78,
  // which shows it returns the live event and not the stock it was offered.
  EXPECT_EQ(refused.event->stock.RemainingCount, 78);
  EXPECT_EQ(EventRows(event).size(), 1u);
  // Replacing clears the earlier draws and installs the new stock: six kinds of 2 give a total of
  // 12.
  ASSERT_TRUE(a.stock().publish(StockOf({2, 2, 2, 2, 2, 2}), 6, true).ok());
  EXPECT_TRUE(EventRows(event).empty());
  EXPECT_EQ(a.stock().testConnection().event->stock.TotalCount, 12);
}

TEST(SharedDraw, NamesWithQuotesAndSemicolonsAreOnlyNames) {
  // The event and counter names carry quotes, a semicolon, a comment marker, a backslash and
  // non-ASCII text; they must arrive on the server and come back from the settings file byte for
  // byte.
  const QString event = QStringLiteral("x'); DROP TABLE pomurika.draws; --");
  const QString counter = QStringLiteral("O'Brien; \"カウンター\\1\"");
  DropEvent(event);
  TestCounter a(counter, event);
  ASSERT_TRUE(a.stock().publish(StockOf({1, 3, 5, 10, 10, 50}), 6, false).ok());
  ASSERT_TRUE(a.stock().draw());
  const std::vector<EventDraw> rows = EventRows(event);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].counter, counter);
  // The settings file gives the names back as they were typed.
  EXPECT_EQ(ReadSharedStockSettings(a.program.ctx).event, event);
  EXPECT_EQ(ReadSharedStockSettings(a.program.ctx).counter, counter);
}

TEST(SharedDraw, AFailedDrawShowsNothingAndSaysWhereAndWhy) {
  QTemporaryDir passwords;
  // libpq reads passwords from the file named by PGPASSFILE, with lines of
  // host:port:database:user:password, and ignores the file unless only its owner can read it; this
  // is why the permissions are set after every write.
  const QString passFile = passwords.filePath(QStringLiteral("pgpass"));
  const auto writePassFile = [&passFile](const QByteArray& password) {
    QFile file(passFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("*:*:*:pomu_pw:" + password + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  };
  qputenv("PGPASSFILE", passFile.toLocal8Bit());

  const QString event = QStringLiteral("faults");
  DropEvent(event);
  TestCounter publisher(QStringLiteral("P"), event);
  ASSERT_TRUE(publisher.stock().publish(StockOf({1, 3, 5, 10, 10, 50}), 6, false).ok());

  struct Case {
    const char* name;
    ServerAddress server;
    QString event;
    QByteArray password;
    QString cause;  // part of the message
  };
  const ServerAddress ok = TestServer();
  // Only the wrong-password case connects as pomu_pw, the user named in the password file; the
  // other cases fail before a password matters, so their empty password is never used.
  const Case cases[] = {
      {"no such socket folder",
       {QStringLiteral("/nonexistent-pomu"), 5432, ok.database, ok.user},
       event,
       {},
       "接続できません"},
      {"nothing listening on the port",
       {QStringLiteral("127.0.0.1"), 1, ok.database, ok.user},
       event,
       {},
       "接続できません"},
      {"wrong password",
       {ok.host, ok.port, ok.database, QStringLiteral("pomu_pw")},
       event,
       "not-the-password",
       "password authentication failed"},
      {"no such database",
       {ok.host, ok.port, QStringLiteral("nowhere"), ok.user},
       event,
       {},
       "接続できません"},
      {"no such event", ok, QStringLiteral("never published"), {}, "never published"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writePassFile(c.password);
    // Each case gets a fresh counter against its own server and event, and its log, mirror and
    // in-memory stock are snapshotted before the draw.
    TestCounter counter(QStringLiteral("C"), c.event, 6, c.server);
    const QByteArray logBefore = counter.logBytes();
    const ProbabilityData stockBefore = counter.mirroredStock();
    const ProbabilityData inMemory = counter.program.ctx.prob;
    EXPECT_FALSE(counter.stock().draw());
    // Exactly one warning per failed draw; it must name the server as display() renders it,
    // together with the cause.
    ASSERT_EQ(counter.program.prompter.calls.size(), 1);
    const QString said = counter.program.prompter.calls[0].text;
    EXPECT_TRUE(said.contains(c.server.display())) << said.toStdString();
    EXPECT_TRUE(said.contains(c.cause)) << said.toStdString();
    EXPECT_EQ(counter.program.prompter.calls[0].icon, MessageIcon::Warning);
    EXPECT_EQ(counter.logBytes(), logBefore);
    EXPECT_EQ(counter.mirroredStock(), stockBefore);
    EXPECT_EQ(counter.program.ctx.prob, inMemory);
  }
  // No case reached the published event, so it still has no draws.
  EXPECT_EQ(EventRows(event).size(), 0u);

  // The right password from the password file: the same counter draws.
  writePassFile("pomu-secret");
  TestCounter withPassword(QStringLiteral("W"), event, 6,
                           {ok.host, ok.port, ok.database, QStringLiteral("pomu_pw")});
  EXPECT_TRUE(withPassword.stock().draw())
      << withPassword.program.prompter.texts().join('\n').toStdString();
  // The variable is cleared so that later tests in this process do not read the temporary password
  // file.
  qunsetenv("PGPASSFILE");
}

TEST(SharedDraw, AServerOfAnotherSchemaVersionIsNeverTouched) {
  // This builds a separate database whose pomurika.schema_info claims version 2, so the counter
  // sees a schema it does not recognise.
  PgSession admin(TestServer());
  ASSERT_TRUE(admin.connect());
  admin.exec("DROP DATABASE IF EXISTS pomu_other");
  ASSERT_TRUE(admin.exec("CREATE DATABASE pomu_other").ok());
  ServerAddress other = TestServer();
  other.database = QStringLiteral("pomu_other");
  PgSession otherAdmin(other);
  ASSERT_TRUE(otherAdmin.connect());
  ASSERT_TRUE(otherAdmin.exec("CREATE SCHEMA pomurika").ok());
  ASSERT_TRUE(otherAdmin.exec("CREATE TABLE pomurika.schema_info (version integer)").ok());
  ASSERT_TRUE(otherAdmin.exec("INSERT INTO pomurika.schema_info VALUES (2)").ok());

  TestCounter counter(QStringLiteral("C"), QStringLiteral("any"), 6, other);
  const SharedStock::Outcome tested = counter.stock().testConnection();
  EXPECT_EQ(tested.result, SharedStock::Result::Failed);
  // The cause names the version found on the server.
  EXPECT_TRUE(tested.cause.contains(QStringLiteral("第2版"))) << tested.cause.toStdString();
  EXPECT_FALSE(counter.stock().publish(StockOf({1, 2}), 2, true).ok());
  EXPECT_FALSE(counter.stock().draw());
  const PgResult tables = otherAdmin.exec(
      "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'pomurika'");
  // Still one table, schema_info, after a publish with replacement and a draw: the refused server
  // was not written to.
  EXPECT_EQ(tables.number(0, 0), 1);
  otherAdmin.disconnect();
  admin.exec("DROP DATABASE pomu_other");
}

TEST(SharedDraw, ACommitCutOffIsReadBackBeforeAnythingIsShown) {
  const QString event = QStringLiteral("cut commit");
  DropEvent(event);
  TestCounter a(QStringLiteral("A"), event);
  ASSERT_TRUE(a.stock().publish(StockOf({1, 3, 5, 10, 10, 50}), 6, false).ok());
  ASSERT_TRUE(a.stock().draw());
  const QByteArray logBefore = a.logBytes();
  const ProbabilityData stockBefore = a.mirroredStock();

  // A deferred trigger holds the commit of the next draw long enough for the
  // server to end the counter's connection in the middle of it.
  PgSession admin(TestServer());
  ASSERT_TRUE(admin.connect());
  // The deferred constraint trigger runs at COMMIT and sleeps for a second, which keeps the
  // counter's connection inside COMMIT long enough to be cut.
  ASSERT_TRUE(admin
                  .exec("CREATE OR REPLACE FUNCTION pomurika.slow_commit() RETURNS trigger"
                        " LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(1); RETURN NULL; END $$")
                  .ok());
  ASSERT_TRUE(admin
                  .exec("CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT ON pomurika.draws"
                        " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW"
                        " EXECUTE FUNCTION pomurika.slow_commit()")
                  .ok());
  // 400 ms lands inside that one-second sleep; the filter on application_name and query = 'COMMIT'
  // ends only the counter's connection, never the admin session.
  std::thread cutter([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    PgSession killer(TestServer());
    if (killer.connect())
      killer.exec(
          "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
          " WHERE application_name = 'pomurika' AND query = 'COMMIT'");
  });
  const bool shown = a.stock().draw();
  // The cutter is joined before the trigger is dropped, so the next draw below commits without the
  // delay.
  cutter.join();
  ASSERT_TRUE(admin.exec("DROP TRIGGER slow_commit ON pomurika.draws").ok());

  // The server ended the transaction before it committed: nothing shown,
  // nothing mirrored, and the operator told.
  EXPECT_FALSE(shown);
  // Still one row: the terminated transaction rolled back, so the draw left nothing on the server.
  EXPECT_EQ(EventRows(event).size(), 1u);
  EXPECT_EQ(a.logBytes(), logBefore);
  EXPECT_EQ(a.mirroredStock(), stockBefore);
  ASSERT_EQ(a.program.prompter.calls.size(), 1);
  EXPECT_TRUE(a.program.prompter.calls[0].text.contains(QStringLiteral("記録されませんでした")))
      << a.program.prompter.calls[0].text.toStdString();
  // The next click reconnects and draws.
  EXPECT_TRUE(a.stock().draw());
  EXPECT_EQ(EventRows(event).size(), 2u);
}

TEST(SharedDraw, TheEventChainFindsAChangedOrMissingDraw) {
  struct Case {
    const char* name;
    // $1 is bound to the event name through PgParam::text in the exec call below.
    const char* change;  // $1: the event
    qint64 record;       // the first draw reported
    ChainFault fault;
  };
  const Case cases[] = {
      {"a kind changed",
       "UPDATE pomurika.draws SET record = overlay(record placing '9' from 7)"
       " WHERE event = $1 AND seq = 3",
       3, ChainFault::Differs},
      {"a draw removed", "DELETE FROM pomurika.draws WHERE event = $1 AND seq = 2", 2,
       ChainFault::MissingFromLog},
      {"the last draw removed", "DELETE FROM pomurika.draws WHERE event = $1 AND seq = 4", 4,
       ChainFault::MissingFromLog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString event = QStringLiteral("tampered");
    auto counters = CountersOn(event, StockOf({1, 3, 5, 10, 10, 50}), 1);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(counters[0]->stock().draw());
    PgSession admin(TestServer());
    ASSERT_TRUE(admin.connect());
    // The chain is checked before tampering, so the mismatch below can only come from the change.
    EXPECT_EQ(VerifyEventChain(admin, event).status, ChainStatus::Ok);
    ASSERT_TRUE(admin.exec(c.change, {PgParam::text(event)}).ok());
    const ChainVerdict verdict = VerifyEventChain(admin, event);
    EXPECT_EQ(verdict.status, ChainStatus::Mismatch);
    EXPECT_EQ(verdict.record, c.record);
    EXPECT_EQ(verdict.fault, c.fault);
  }
}
