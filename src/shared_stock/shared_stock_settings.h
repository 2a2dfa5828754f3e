#pragma once

#include "shared_stock/pg_session.h"

#include <QByteArray>
#include <QString>

struct ProgramContext;

// Whether this counter draws from a stock on a server, and where. Kept in a
// file of its own beside the data files, since "KANKYOU.REC" has a fixed
// layout. No password is ever kept here: libpq reads it from the password
// file (PGPASSFILE or ~/.pgpass), or the server takes a client certificate.
inline const QString kSharedStockFileName = QStringLiteral("pomushared.ini");

struct SharedStockSettings {
  bool enabled = false;
  ServerAddress server;
  QString event;    // the event's name on the server
  QString counter;  // this counter's name, written on each of its draws
  // The event's draw count when this counter joined or published: its own
  // draws come after it.
  qint64 joinedAfter = 0;

  bool operator==(const SharedStockSettings&) const = default;
};
inline bool operator==(const ServerAddress& a, const ServerAddress& b) {
  return a.host == b.host && a.port == b.port && a.database == b.database && a.user == b.user;
}

// The file's bytes (UTF-8, "key=value" lines) and back. Unknown keys and
// lines are ignored; anything unreadable leaves sharing off.
QByteArray SharedStockFileBytes(const SharedStockSettings& settings);
SharedStockSettings ParseSharedStockFile(const QByteArray& bytes);

// Reads the settings of the program folder, without a message: a missing or
// damaged file, or a link in its place, is sharing off.
SharedStockSettings ReadSharedStockSettings(const ProgramContext& ctx);
// Writes them durably. False, after a message naming the folder and the
// cause, when the file could not be written; the old file then stays.
bool SaveSharedStockSettings(ProgramContext& ctx, const SharedStockSettings& settings);
