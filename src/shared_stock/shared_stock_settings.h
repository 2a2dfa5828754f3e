#pragma once

#include "shared_stock/pg_session.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct ProgramContext;

// Whether this counter draws from a stock on a server, and where. Kept in a
// file of its own beside the data files, since "KANKYOU.REC" has a fixed
// layout. No password is ever kept here: libpq reads it from the password
// file (PGPASSFILE or ~/.pgpass), or the server takes a client certificate.
inline const QString kSharedStockFileName = QStringLiteral("pomushared.ini");
// The mark of a counter that joined (or published) an event: which event, on
// which server, under which counter name, and how far its mirror follows the
// event. Written durably at join; while it stands the counter never draws
// from its own files, whatever "pomushared.ini" says or lacks.
inline const QString kSharedStockMarkFileName = QStringLiteral("pomushared.mark");

// How long a shared draw may wait for the server, in seconds.
inline constexpr int kDefaultServerDeadline = 5;
inline constexpr int kMinServerDeadline = 2;
inline constexpr int kMaxServerDeadline = 30;

struct SharedStockSettings {
  bool enabled = false;
  ServerAddress server;
  QString event;    // the event's name on the server
  QString counter;  // this counter's name, written on each of its draws
  // The event's draw count when this counter joined or published: its own
  // draws come after it.
  qint64 joinedAfter = 0;
  // Seconds a draw waits for the server before it gives up.
  int deadlineSeconds = kDefaultServerDeadline;

  bool operator==(const SharedStockSettings&) const = default;
};

// The file's bytes (UTF-8, "key=value" lines) and back. Unknown keys and
// lines are ignored; anything unreadable leaves sharing off. A line may end
// in CR LF (a file saved on Windows).
QByteArray SharedStockFileBytes(const SharedStockSettings& settings);
SharedStockSettings ParseSharedStockFile(const QByteArray& bytes);

// What the join mark holds.
struct SharedStockMark {
  ServerAddress server;
  QString event;
  QString counter;
  // The sequence number of this counter's last draw that its mirror holds
  // (and the screen may have shown); the event's draw count at join before
  // its first draw.
  qint64 lastSeq = 0;
  // The drawing log's record count right after that draw was mirrored: its
  // draws after lastSeq can only be found from there on.
  qint64 logRecords = 0;
  // A draw whose commit was not confirmed (its id), resolved before the next.
  QString pendingDraw;

  bool operator==(const SharedStockMark&) const = default;
  // Whether these settings are the ones the counter joined with.
  bool sameEvent(const SharedStockSettings& s) const {
    return s.server == server && s.event == event && s.counter == counter;
  }
};
QByteArray SharedStockMarkBytes(const SharedStockMark& mark);
// Null when the bytes are not a whole mark.
std::optional<SharedStockMark> ParseSharedStockMark(const QByteArray& bytes);

// Whether anything stands at the mark's name (a file, damaged or not, a link,
// a folder): a counter that may have joined is treated as joined.
bool SharedStockMarkStands(const ProgramContext& ctx);
// The mark, null when there is none or it cannot be read.
std::optional<SharedStockMark> ReadSharedStockMark(const ProgramContext& ctx);
// Writes the mark durably; false with cause (Japanese) when it could not.
bool SaveSharedStockMark(const ProgramContext& ctx, const SharedStockMark& mark, QString& cause);
// Removes the mark (a regular file only) and flushes the folder; false with
// cause when something stays in its place.
bool RemoveSharedStockMark(const ProgramContext& ctx, QString& cause);

// Reads the settings of the program folder, without a message: a missing or
// damaged file, or a link in its place, is sharing off.
SharedStockSettings ReadSharedStockSettings(const ProgramContext& ctx);
// Writes them durably. False, after a message naming the folder and the
// cause, when the file could not be written; the old file then stays.
bool SaveSharedStockSettings(ProgramContext& ctx, const SharedStockSettings& settings);
