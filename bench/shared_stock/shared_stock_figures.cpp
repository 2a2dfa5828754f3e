// Figures of the shared stock, each beside a baseline measured in the same
// run on the same server (the socket folder given as the first argument):
//   1. a shared draw's transaction (BEGIN, the event's row locked and read,
//      the engine's draw, one statement updating the row and inserting the
//      draw, COMMIT) against a bare transaction of the same shape (BEGIN,
//      one row update, one insert, COMMIT; synchronous_commit on), in
//      interleaved rounds;
//   2. the time a click waits before the animation (transaction and the
//      mirror on disk) against a local draw (Draw) in the same folder kind;
//   3. draws per second with 1, 2 and 4 counters (processes of this
//      program, each with its own folder), against 1 counter.
// Usage: shared_stock_figures SOCKET_FOLDER [ROUNDS] [DRAWS_PER_ROUND]
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/draw_picks.h"
#include "engine/drawing_log.h"
#include "engine/headless_prompter.h"
#include "shared_stock/shared_stock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

struct Counter {
  explicit Counter(const QString& folder)
      : prompter(
            [](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }),
        ctx(folder, prompter, clock, random) {
    QDir().mkpath(folder);
    ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
    ApplyEnvironmentFactoryTail(ctx.env);
    ctx.env.LogOn = -1;
    ctx.run.ScreenNo = 1;
    ctx.run.LogPath = ctx.filePath(kLogFileName);
    SaveEnvironment(ctx);
  }
  HeadlessPrompter prompter;
  SystemClock clock;
  SeededRandomSource random;
  ProgramContext ctx;
};

ProbabilityData BigStock() {
  ProbabilityData p = FactoryProbabilityData();
  const qint32 counts[6] = {1, 99, 900, 9000, 90000, 900000};
  p.TotalCount = 0;
  for (int i = 0; i < 6; ++i) {
    p.SetCount[i] = counts[i];
    p.DrawnCount[i] = 0;
    p.TotalCount += counts[i];
  }
  p.RemainingCount = p.TotalCount;
  RecomputeProbabilities(p, 6, 0);
  return p;
}

SharedStockSettings SettingsFor(const QString& socket, const QString& event, const QString& name) {
  SharedStockSettings s;
  s.enabled = true;
  s.server = {socket, 5432, QStringLiteral("pomu"), QStringLiteral("pomu_admin")};
  s.event = event;
  s.counter = name;
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void Line(const char* what, const std::vector<double>& v, const char* unit) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  std::printf("%-46s min %8.3f  median %8.3f  max %8.3f %s\n", what, s.front(), Median(s), s.back(),
              unit);
}

// A counter process: draws n times from the event and prints the seconds taken.
int RunCounter(const QStringList& args) {
  Counter counter(args.at(2));
  SaveSharedStockSettings(counter.ctx, SettingsFor(args.at(1), args.at(3), args.at(2)));
  SharedStock stock(counter.ctx, SettingsFor(args.at(1), args.at(3), args.at(2)));
  if (!stock.bringMirrorUp().ok()) return 3;
  const int n = args.at(4).toInt();
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < n; ++i)
    if (!stock.draw()) return 5;
  std::printf("%.6f\n", timer.nsecsElapsed() / 1e9);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 6 && args.at(5) == u"--counter") return RunCounter(args);
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: shared_stock_figures SOCKET_FOLDER [ROUNDS] [DRAWS]\n");
    return 2;
  }
  const QString socket = args.at(1);
  const int rounds = args.size() > 2 ? args.at(2).toInt() : 5;
  const int draws = args.size() > 3 ? args.at(3).toInt() : 100;
  QTemporaryDir root(QDir::currentPath() + QStringLiteral("/shared_figures_XXXXXX"));

  // The bare transaction's tables: the same columns as the event and its draws.
  PgSession bare(SettingsFor(socket, {}, {}).server);
  if (!bare.connect()) {
    std::fprintf(stderr, "%s\n", qPrintable(bare.lastError()));
    return 3;
  }
  bare.exec("DROP TABLE IF EXISTS bare_draws, bare_events");
  bare.exec(
      "CREATE TABLE bare_events (name text PRIMARY KEY, stock bytea, drawn bigint, last_hash "
      "bytea)");
  bare.exec(
      "CREATE TABLE bare_draws (event text, seq bigint, draw_id uuid UNIQUE, counter text,"
      " drawn_at timestamptz, kind smallint, record bytea, chain_hash bytea,"
      " PRIMARY KEY (event, seq))");
  const QByteArray stockBytes = StockBytes(BigStock());
  bare.exec("INSERT INTO bare_events VALUES ('bare', $1, 0, $2)",
            {PgParam::raw(stockBytes), PgParam::raw(QByteArray(32, 'h'))});

  Counter sharedCounter(root.filePath(QStringLiteral("shared")));
  Counter localCounter(root.filePath(QStringLiteral("local")));
  localCounter.ctx.prob = BigStock();
  SaveProbabilityData(localCounter.ctx);
  SharedStock stock(sharedCounter.ctx,
                    SettingsFor(socket, QStringLiteral("figures"), QStringLiteral("one")));
  if (!stock.publish(BigStock(), 6, true).ok()) return 4;
  stock.bringMirrorUp();

  std::vector<double> bareMs, commitMs, clickMs, localMs, ratioCommit, ratioClick;
  qint64 seq = 0;
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> b, c, k, l;
    for (int i = 0; i < draws; ++i) {
      QElapsedTimer t;
      t.start();
      bare.exec("BEGIN");
      bare.exec(
          "UPDATE bare_events SET stock = $1, drawn = $2, last_hash = $3 WHERE name = 'bare'",
          {PgParam::raw(stockBytes), PgParam::number(++seq), PgParam::raw(QByteArray(32, 'h'))});
      bare.exec(
          "INSERT INTO bare_draws VALUES ('bare', $1, gen_random_uuid(), 'one', now(), 1, $2, $3)",
          {PgParam::number(seq), PgParam::raw(QByteArray(32, 'r')),
           PgParam::raw(QByteArray(32, 'h'))});
      bare.exec("COMMIT");
      b.push_back(t.nsecsElapsed() / 1e6);
    }
    for (int i = 0; i < draws; ++i) {
      if (!stock.draw()) return 5;
      c.push_back(stock.lastCommitMs());
      k.push_back(stock.lastMirrorMs());
    }
    for (int i = 0; i < draws; ++i) {
      QElapsedTimer t;
      t.start();
      if (!Draw(localCounter.ctx)) return 6;
      l.push_back(t.nsecsElapsed() / 1e6);
    }
    bareMs.push_back(Median(b));
    commitMs.push_back(Median(c));
    clickMs.push_back(Median(k));
    localMs.push_back(Median(l));
    ratioCommit.push_back(Median(c) / Median(b));
    ratioClick.push_back(Median(k) - Median(l));
  }
  std::printf("per-round medians over %d rounds of %d draws each\n", rounds, draws);
  Line("bare transaction (ms)", bareMs, "ms");
  Line("shared draw, transaction only (ms)", commitMs, "");
  Line("  ratio to the bare transaction", ratioCommit, "x");
  Line("local draw, Draw() with its fsyncs (ms)", localMs, "ms");
  Line("shared draw, click to animation (ms)", clickMs, "ms");
  Line("  added to a click over the local draw (ms)", ratioClick, "ms");

  // Throughput: n counter processes on one event, each drawing `draws` times.
  std::printf("\ndraws per second, %d draws per counter, interleaved rounds\n", draws);
  std::map<int, std::vector<double>> rates;
  for (int round = 0; round < rounds; ++round) {
    for (int n : {1, 2, 4}) {
      std::vector<std::unique_ptr<QProcess>> children;
      for (int i = 0; i < n; ++i) {
        const QString folder = root.filePath(QStringLiteral("r%1n%2c%3").arg(round).arg(n).arg(i));
        QDir().mkpath(folder);
        auto child = std::make_unique<QProcess>();
        child->start(QCoreApplication::applicationFilePath(),
                     {socket, folder, QStringLiteral("figures"), QString::number(draws),
                      QStringLiteral("--counter")});
        children.push_back(std::move(child));
      }
      double slowest = 0;
      for (auto& child : children) {
        child->waitForFinished(-1);
        if (child->exitCode() != 0) {
          std::fprintf(stderr, "counter failed: %s\n", child->readAllStandardError().constData());
          return 7;
        }
        slowest = std::max(slowest, child->readAllStandardOutput().trimmed().toDouble());
      }
      rates[n].push_back(n * draws / slowest);
    }
  }
  for (int n : {1, 2, 4}) {
    const QByteArray label = QByteArray::number(n) + " counter(s), draws/s";
    Line(label.constData(), rates[n], "");
  }
  std::vector<double> two, four;
  for (int r = 0; r < rounds; ++r) {
    two.push_back(rates[2][r] / rates[1][r]);
    four.push_back(rates[4][r] / rates[1][r]);
  }
  Line("  2 counters against 1", two, "x");
  Line("  4 counters against 1", four, "x");
  return 0;
}
