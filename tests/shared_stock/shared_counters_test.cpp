// Several counters, each a process with its own program folder, drawing from
// one event: the counts, the sequence, the chain and every mirror agree after
// they ran side by side, were killed at random moments, or lost the server.
//
// Sizes: POMU_SHARED_LONG=1 runs the full sizes (10,000 tickets drawn by 4
// counters, 10,000 draws for the fairness check, 100 rounds of kills: 200
// kills); the default is the CI size (2,000 tickets, 1,000 draws, 12 rounds:
// 24 kills). POMU_SHARED_KILL_ROUNDS overrides.
#include "shared_stock_fixture.h"

#include "engine/drawing_log.h"
#include "support/chi_square.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

bool LongMode() { return qEnvironmentVariableIntValue("POMU_SHARED_LONG") == 1; }

int KillRounds() {
  const int rounds = qEnvironmentVariableIntValue("POMU_SHARED_KILL_ROUNDS");
  return rounds > 0 ? rounds : LongMode() ? 100 : 12;
}

std::unique_ptr<QProcess> StartCounter(const TestCounter& counter, int count, bool persist) {
  auto child = std::make_unique<QProcess>();
  QStringList args{counter.program.ctx.programFolder, QString::number(count)};
  if (persist) args << QStringLiteral("--persist");
  child->start(QStringLiteral(POMU_SHARED_CHILD), args);
  EXPECT_TRUE(child->waitForStarted()) << child->errorString().toStdString();
  return child;
}

// The records a counter said it showed.
std::vector<QByteArray> Shown(const QByteArray& output) {
  std::vector<QByteArray> shown;
  for (const QByteArray& line : output.split('\n'))
    if (line.startsWith("SHOWN ")) shown.push_back(QByteArray::fromHex(line.mid(6)));
  return shown;
}

// Server and mirrors agree: the event's chain verifies, each counter's log is
// exactly its own rows, each shown draw is one of them, and each mirror's
// stock is the event's (after the start-up catch-up every counter runs).
void ExpectServerAndMirrorsAgree(const QString& event, std::vector<TestCounter*> counters,
                                 const std::map<int, std::vector<QByteArray>>& shown) {
  PgSession session(TestServer());
  const ChainVerdict verdict = VerifyEventChain(session, event);
  EXPECT_EQ(verdict.status, ChainStatus::Ok) << ChainVerdictReport(verdict).toStdString();
  const SharedStock::Outcome now = counters[0]->stock().testConnection();
  ASSERT_TRUE(now.ok());
  for (size_t i = 0; i < counters.size(); ++i) {
    SCOPED_TRACE(counters[i]->settings.counter.toStdString());
    // The catch-up of a start, in a process of its own as the program's.
    auto child = StartCounter(*counters[i], 0, false);
    ASSERT_TRUE(child->waitForFinished(60000));
    ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
    const std::vector<EventDraw> own = EventRows(event, counters[i]->settings.counter);
    const QByteArray log = counters[i]->logBytes();
    EXPECT_EQ(log.size() / kLogRecordSize, static_cast<qsizetype>(own.size()));
    EXPECT_TRUE(log == RecordsOf(own)) << "the log differs from the counter's rows";
    std::set<QByteArray> ownRecords;
    for (const EventDraw& row : own) ownRecords.insert(row.record);
    const auto told = shown.find(static_cast<int>(i));
    if (told != shown.end()) {
      for (const QByteArray& record : told->second)
        EXPECT_TRUE(ownRecords.count(record))
            << "shown but not committed: " << record.toStdString();
    }
    EXPECT_EQ(counters[i]->mirroredStock(), now.event->stock);
  }
}

}  // namespace

TEST(SharedCounters, FourCountersDrawTheWholeStockOnce) {
  const std::vector<qint32> counts = LongMode() ? std::vector<qint32>{1, 9, 90, 900, 2000, 7000}
                                                : std::vector<qint32>{1, 9, 40, 150, 300, 1500};
  qint32 total = 0;
  for (qint32 c : counts) total += c;
  const int perCounter = total / 4;
  const QString event = QStringLiteral("four counters");
  auto counters = CountersOn(event, StockOf(counts), 4);

  std::vector<std::unique_ptr<QProcess>> children;
  for (auto& counter : counters) children.push_back(StartCounter(*counter, perCounter, false));
  std::map<int, std::vector<QByteArray>> shown;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(children[i]->waitForFinished(600000));
    EXPECT_EQ(children[i]->exitCode(), 0) << children[i]->readAllStandardError().toStdString();
    shown[i] = Shown(children[i]->readAllStandardOutput());
    EXPECT_EQ(shown[i].size(), static_cast<size_t>(perCounter));
  }

  const std::vector<EventDraw> rows = EventRows(event);
  ASSERT_EQ(rows.size(), static_cast<size_t>(total));
  std::array<int, 12> perKind{};
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].seq, static_cast<qint64>(i + 1));
    ++perKind[rows[i].record.mid(6, 2).trimmed().toInt() - 1];
  }
  for (size_t k = 0; k < counts.size(); ++k) EXPECT_EQ(perKind[k], counts[k]) << "kind " << k + 1;
  EXPECT_EQ(perKind[0], 1);
  std::vector<TestCounter*> all;
  for (auto& counter : counters) all.push_back(counter.get());
  ExpectServerAndMirrorsAgree(event, all, shown);
  EXPECT_EQ(counters[0]->mirroredStock().RemainingCount, 0);
}

// The kinds four counters draw side by side fall as a local first draw does.
// The stock is the factory's 1 : 3 : 5 : 10 : 10 : 50 a hundred thousand
// times over, so that the draws leave its proportions as they were and every
// draw, at whichever counter, is drawn as a first draw. A shared draw that
// does not fall by the event's stock (a third of one common kind written as
// another fails it at about twice the critical value) fails the check the
// local draw passes.
TEST(SharedCounters, DrawsAtEveryCounterFallAsALocalFirstDraw) {
  const std::vector<qint32> counts{100000, 300000, 500000, 1000000, 1000000, 5000000};
  const int perCounter = LongMode() ? 2500 : 250;
  const QString event = QStringLiteral("fairness");
  auto counters = CountersOn(event, StockOf(counts), 4);
  std::vector<std::unique_ptr<QProcess>> children;
  for (auto& counter : counters) children.push_back(StartCounter(*counter, perCounter, false));
  for (auto& child : children) {
    ASSERT_TRUE(child->waitForFinished(600000));
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
  }

  const std::vector<EventDraw> rows = EventRows(event);
  ASSERT_EQ(rows.size(), static_cast<size_t>(4 * perCounter));
  std::vector<int> observed(6);
  std::map<QString, int> perCounterDrawn;
  for (const EventDraw& row : rows) {
    ++observed[row.record.mid(6, 2).trimmed().toInt() - 1];
    ++perCounterDrawn[row.counter];
  }
  for (auto& counter : counters) EXPECT_EQ(perCounterDrawn[counter->settings.counter], perCounter);
  const std::vector<double> expected{1 / 79.0, 3 / 79.0, 5 / 79.0, 10 / 79.0, 10 / 79.0, 50 / 79.0};
  EXPECT_LT(ChiSquare(observed, expected), ChiSquareCritical001(5))
      << observed[0] << " " << observed[1] << " " << observed[2] << " " << observed[3] << " "
      << observed[4] << " " << observed[5];
}

TEST(SharedCounters, KilledCountersLoseNothingAndShowNothingUnsaved) {
  const QString event = QStringLiteral("kills");
  auto counters = CountersOn(event, StockOf({1, 9, 90, 900, 9000, 90000}), 2);
  TestCounter& a = *counters[0];
  TestCounter& b = *counters[1];
  std::mt19937 rng(2024);
  // Killed a random time after its first shown draw: inside a draw, between
  // its commit and its mirror, or between two draws.
  std::uniform_int_distribution<int> delay(0, 40);
  std::map<int, std::vector<QByteArray>> shown;
  int kills = 0;
  for (int round = 0; round < KillRounds(); ++round) {
    auto first = StartCounter(a, 1000000, true);
    auto second = StartCounter(b, 1000000, true);
    for (QProcess* child : {first.get(), second.get()}) {
      ASSERT_TRUE(child->waitForReadyRead(20000)) << child->readAllStandardError().toStdString();
      std::this_thread::sleep_for(std::chrono::milliseconds(delay(rng)));
      child->kill();
    }
    ASSERT_TRUE(first->waitForFinished() && second->waitForFinished());
    ASSERT_EQ(first->exitStatus(), QProcess::CrashExit)
        << first->readAllStandardError().toStdString();
    ASSERT_EQ(second->exitStatus(), QProcess::CrashExit);
    kills += 2;
    for (const QByteArray& r : Shown(first->readAllStandardOutput())) shown[0].push_back(r);
    for (const QByteArray& r : Shown(second->readAllStandardOutput())) shown[1].push_back(r);
  }
  EXPECT_GT(shown[0].size() + shown[1].size(), static_cast<size_t>(kills));
  ExpectServerAndMirrorsAgree(event, {&a, &b}, shown);
}

TEST(SharedCounters, TheServerStoppedOrCutOffMidRunLosesNothing) {
  const QString event = QStringLiteral("server faults");
  auto counters = CountersOn(event, StockOf({1, 9, 90, 900, 9000, 90000}), 2);
  TestCounter& a = *counters[0];
  TestCounter& b = *counters[1];
  const int each = 300;
  auto first = StartCounter(a, each, true);
  auto second = StartCounter(b, each, true);

  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_TRUE(ClusterControl(QStringLiteral("stop-server")));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(ClusterControl(QStringLiteral("start-server")));

  // A cut network: the socket goes, the connections are ended, and nobody
  // can connect until it is back.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const QString socket = TestClusterFolder() + QStringLiteral("/.s.PGSQL.5432");
  const QString moved = socket + QStringLiteral(".moved");
  {
    PgSession admin(TestServer());
    ASSERT_TRUE(admin.connect());
    ASSERT_TRUE(QFile::rename(socket, moved));
    admin.exec(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
        " WHERE application_name = 'pomurika'");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(QFile::rename(moved, socket));

  std::map<int, std::vector<QByteArray>> shown;
  int index = 0;
  for (auto* child : {first.get(), second.get()}) {
    ASSERT_TRUE(child->waitForFinished(300000));
    EXPECT_EQ(child->exitCode(), 0);
    const QByteArray errors = child->readAllStandardError();
    shown[index] = Shown(child->readAllStandardOutput());
    EXPECT_EQ(shown[index].size(), static_cast<size_t>(each));
    // The faults were seen, and said as the operator would hear them.
    EXPECT_TRUE(errors.contains("共有在庫のサーバー")) << errors.toStdString();
    ++index;
  }
  ExpectServerAndMirrorsAgree(event, {&a, &b}, shown);
}
