/*
 * Helpers for shared-stock tests that run against the test cluster: server addresses built from
 * POMU_PG_DIR, cluster control through the script, stocks held in memory, and TestCounter program
 * folders that each own a SharedStock. CountersOn first clears the event, then has the first
 * counter publish and the rest join, so every counter shares one stock that a single counter put
 * up. EventRows, RecordsOf and DropEvent work on the server's tables directly through a PgSession,
 * not through SharedStock.
 */
#include "shared_stock_fixture.h"

#include "engine/data_files.h"
#include "engine/draw_picks.h"
#include "shared_stock/stock_schema.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

QString TestClusterFolder() {
  const QString folder = qEnvironmentVariable("POMU_PG_DIR");
  // ADD_FAILURE marks the test failed but lets it go on, so callers still get the empty folder
  // back.
  if (folder.isEmpty()) ADD_FAILURE() << "POMU_PG_DIR is not set: the test cluster did not start";
  return folder;
}

ServerAddress TestServer(const QString& user) {
  return ServerAddress{TestClusterFolder(), 5432, QStringLiteral("pomu"), user};
}

bool ClusterControl(const QString& action) {
  QProcess script;
  script.start(QStringLiteral(POMU_CLUSTER_SCRIPT), {action, TestClusterFolder()});
  // Waits up to 120 seconds; a timeout, an abnormal exit or a nonzero exit code each count as
  // failure.
  return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit &&
         script.exitCode() == 0;
}

ProbabilityData StockOf(const std::vector<qint32>& counts) {
  ProbabilityData p = FactoryProbabilityData();
  // Every kind starts at zero, so kinds past counts.size() hold no tickets; counts must not be
  // longer than SetCount.
  p.SetCount.fill(0);
  p.DrawnCount.fill(0);
  qint32 total = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    p.SetCount[i] = counts[i];
    total += counts[i];
  }
  // Nothing is drawn yet, so total and remaining are equal: {3, 5} gives 8 for both.
  p.TotalCount = p.RemainingCount = total;
  // Probabilities are recomputed over the first counts.size() kinds only.
  RecomputeProbabilities(p, static_cast<int>(counts.size()), 0);
  return p;
}

TestCounter::TestCounter(const QString& name, const QString& event, int kindCount,
                         const ServerAddress& server) {
  ProgramContext& ctx = program.ctx;
  ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
  ApplyEnvironmentFactoryTail(ctx.env);
  // -1 is the true value of a flag field, so this turns logging on.
  ctx.env.LogOn = -1;
  ctx.env.KindCount = static_cast<qint16>(kindCount);
  ctx.run.ScreenNo = 1;
  // The environment and the factory stock are on disk before the SharedStock is made from ctx.
  EXPECT_TRUE(SaveEnvironment(ctx));
  ctx.prob = FactoryProbabilityData();
  EXPECT_TRUE(SaveProbabilityData(ctx));
  settings.enabled = true;
  settings.server = server;
  settings.event = event;
  settings.counter = name;
  shared = std::make_unique<SharedStock>(ctx, settings);
  // Saves the settings as the SharedStock now reports them, not the local copy passed in.
  saveSettings();
}

void TestCounter::saveSettings() {
  SharedStockSettings s = shared->settings();
  EXPECT_TRUE(SaveSharedStockSettings(program.ctx, s));
}

QByteArray TestCounter::logBytes() const { return program.readFile(kLogFileName); }

ProbabilityData TestCounter::mirroredStock() const {
  ProbabilityData p;
  // Reads the stock file from disk, so the result is what the counter wrote there, not ctx.prob.
  EXPECT_TRUE(ReadProbabilityFile(program.path(kProbabilityFileName), p));
  return p;
}

std::vector<EventDraw> EventRows(const QString& event, const QString& counter) {
  PgSession session(TestServer());
  EXPECT_TRUE(session.connect()) << session.lastError().toStdString();
  // When counter is empty, the condition $2 = '' holds for every row, so draws of all counters
  // come back.
  const PgResult r = session.exec(
      "SELECT seq, counter, record, chain_hash FROM pomurika.draws"
      " WHERE event = $1 AND ($2 = '' OR counter = $2) ORDER BY seq",
      {PgParam::text(event), PgParam::text(counter)});
  EXPECT_TRUE(r.ok()) << r.error().toStdString();
  std::vector<EventDraw> rows;
  for (int row = 0; row < r.rows(); ++row)
    rows.push_back({r.number(row, 0), r.text(row, 1), r.bytes(row, 2), r.bytes(row, 3)});
  return rows;
}

QByteArray RecordsOf(const std::vector<EventDraw>& rows) {
  QByteArray bytes;
  for (const EventDraw& row : rows) bytes += row.record;
  return bytes;
}

void DropEvent(const QString& event) {
  PgSession session(TestServer());
  ASSERT_TRUE(session.connect()) << session.lastError().toStdString();
  // The schema is ensured first, so the DELETE has its table even on a fresh cluster.
  ASSERT_EQ(EnsureStockSchema(session).state, SchemaState::Ready);
  ASSERT_TRUE(
      session.exec("DELETE FROM pomurika.events WHERE name = $1", {PgParam::text(event)}).ok());
}

std::vector<std::unique_ptr<TestCounter>> CountersOn(const QString& event,
                                                     const ProbabilityData& stock, int count) {
  DropEvent(event);
  std::vector<std::unique_ptr<TestCounter>> counters;
  for (int i = 0; i < count; ++i) {
    // Names come from the index, so i = 0 is "A" and i = 1 is "B"; each counter uses the default 6
    // kinds and the test server.
    counters.push_back(std::make_unique<TestCounter>(QString(QLatin1Char('A' + i)), event));
    const SharedStock::Outcome outcome =
        i == 0 ? counters[i]->stock().publish(stock, 6, false) : counters[i]->stock().join();
    EXPECT_TRUE(outcome.ok()) << outcome.cause.toStdString();
  }
  return counters;
}
