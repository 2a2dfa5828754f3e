#pragma once

#include "shared_stock/pg_session.h"
#include "shared_stock/shared_stock.h"
#include "support/test_program.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

// The private cluster the CTest fixture started (POMU_PG_DIR: its folder,
// which also holds its socket). Empty, after a test failure, when the
// variable is not set: these tests never pass without a server.
QString TestClusterFolder();
// The cluster's socket as a server address, database "pomu".
ServerAddress TestServer(const QString& user = QStringLiteral("pomu_admin"));
// Runs the cluster script ("stop-server", "start-server") on the test cluster.
bool ClusterControl(const QString& action);

// A stock of these ticket counts (kinds in order), none drawn.
ProbabilityData StockOf(const std::vector<qint32>& counts);

// A counter: a program folder (on disk, under the build folder) with the
// factory settings, logging on, kindCount kinds, and its sharing settings.
struct TestCounter {
  TestCounter(const QString& name, const QString& event, int kindCount = 6,
              const ServerAddress& server = TestServer());

  SharedStock& stock() { return *shared; }
  // Writes the sharing settings (with joinedAfter as the stock has it).
  void saveSettings();
  QByteArray logBytes() const;
  ProbabilityData mirroredStock() const;

  TestProgram program;
  SharedStockSettings settings;
  std::unique_ptr<SharedStock> shared;
};

// count counters on a fresh event of stock (6 kinds), named "A", "B", ...:
// the first publishes it, the others join.
std::vector<std::unique_ptr<TestCounter>> CountersOn(const QString& event,
                                                     const ProbabilityData& stock, int count);

// The event's own rows for one counter (all counters when counter is empty),
// in order of seq.
std::vector<EventDraw> EventRows(const QString& event, const QString& counter = {});
// The rows' log records one after the other, as a log holding them has them.
QByteArray RecordsOf(const std::vector<EventDraw>& rows);
// Removes an event and its draws.
void DropEvent(const QString& event);
