#pragma once

#include "shared_stock/pg_session.h"

#include <QString>

// The tables of the shared stock, in the schema "pomurika" of the database:
//   schema_info (version)             the layout's version, one row
//   events (name, stock, kinds, drawn, last_hash, published_at, published_by)
//       one row per event: the whole drawing-data record as "KAKURITU.REC"
//       holds it (the source of truth), the kinds in use, the number of
//       draws so far and the chain hash of the last one
//   draws (event, seq, draw_id, counter, drawn_at, kind, record, chain_hash)
//       one row per draw: its sequence number over the event (1, 2, ...),
//       the counter's own unique id for it, the 32-byte log record and the
//       hash chaining it to the event's previous draw as "pomulog.chain" does
inline constexpr int kStockSchemaVersion = 1;

enum class SchemaState { Ready, OtherVersion, Failed };
struct SchemaCheck {
  SchemaState state = SchemaState::Failed;
  int foundVersion = 0;
  QString cause;  // Japanese, for the operator
};

// Creates the tables when the database has none (several counters may do so
// at once: an advisory lock makes them take turns) and checks the version.
// A database whose tables are of another version is never touched.
SchemaCheck EnsureStockSchema(PgSession& session);
// Checks the version only, creating nothing: for the views that only read
// (the status table, the log viewer, the command line's check). A database
// without the tables is Failed with a cause that says so.
SchemaCheck CheckStockSchema(PgSession& session);
