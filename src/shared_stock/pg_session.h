#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

// Where a counter finds the server. No password: libpq takes it from the
// password file (PGPASSFILE or ~/.pgpass) or uses a client certificate.
struct ServerAddress {
  QString host;  // a name, an address, or a folder holding the Unix socket
  int port = 5432;
  QString database;
  QString user;

  // "host:port/database" as the messages name the server.
  QString display() const;
  bool operator==(const ServerAddress&) const = default;
};

// One parameter of a statement, always sent apart from the SQL text. Binary
// parameters (bytea) go as raw bytes, the others as text.
struct PgParam {
  QByteArray bytes;
  bool binary = false;
  static PgParam text(const QString& value) { return {value.toUtf8(), false}; }
  static PgParam number(qint64 value) { return {QByteArray::number(value), false}; }
  static PgParam raw(const QByteArray& value) { return {value, true}; }
};

// The result of one statement: rows of text values, the SQLSTATE and libpq's
// message when it failed.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(pg_result* result);

  bool ok() const { return ok_; }
  // True when no answer came back: the connection is gone, and for a COMMIT
  // whether it took effect is unknown.
  bool lostConnection() const { return lost_; }
  QByteArray sqlState() const { return sqlState_; }
  QString error() const { return error_; }

  int rows() const;
  QByteArray value(int row, int column) const;
  QString text(int row, int column) const { return QString::fromUtf8(value(row, column)); }
  qint64 number(int row, int column) const { return value(row, column).toLongLong(); }
  // A bytea column, decoded from the server's hex form.
  QByteArray bytes(int row, int column) const;

 private:
  friend class PgSession;
  std::shared_ptr<pg_result> result_;
  bool ok_ = false;
  bool lost_ = false;
  QByteArray sqlState_;
  QString error_;
};

// A connection to the server: opened on first use, reopened after it was
// lost, every statement with bound parameters.
class PgSession {
 public:
  // Every wait of the connection is bounded by deadlineSeconds: the connect,
  // and, over TCP, a peer that stops answering (keepalives and
  // tcp_user_timeout notice a half-open connection within it).
  explicit PgSession(ServerAddress address, int deadlineSeconds = 5);
  ~PgSession();
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;

  const ServerAddress& address() const { return address_; }
  // Connects when not connected or the connection broke. False with
  // lastError() set when the server cannot be reached or refuses us.
  bool connect();
  int deadlineSeconds() const { return deadline_; }
  bool connected() const;
  void disconnect();
  QString lastError() const { return lastError_; }

  // Runs one statement. Without a connection, or when it breaks, the result
  // is not ok() and lostConnection() is true.
  PgResult exec(const char* sql, const std::vector<PgParam>& params = {});

 private:
  PgResult run(const char* sql, const std::vector<PgParam>& params);
  ServerAddress address_;
  int deadline_;
  pg_conn* conn_ = nullptr;
  QString lastError_;
};

// A failed connect as the operator reads it: what to check in Japanese
// (the user unknown, refused, its password wrong or missing), then libpq's
// own message.
QString ConnectFailureText(const QString& libpqMessage, const QString& user);

// SQLSTATEs a transaction retries on: serialization failure, deadlock.
bool IsRetryableState(const QByteArray& sqlState);
