#include "shared_stock/pg_session.h"

#include <libpq-fe.h>

QString ServerAddress::display() const {
  return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

QString ConnectFailureText(const QString& libpqMessage, const QString& user) {
  // The server's words for a refusal name its own configuration, not what
  // the operator should check; the Japanese says that, libpq's text follows.
  QString why;
  if (libpqMessage.contains(QLatin1String("does not exist")) &&
      libpqMessage.contains(QLatin1String("role")))
    why = QStringLiteral("ユーザー「%1」はサーバーにありません").arg(user);
  else if (libpqMessage.contains(QLatin1String("no pg_hba.conf entry")))
    why = QStringLiteral(
              "サーバーがユーザー「%1」のこのパソコンからの接続を受け付けません"
              "（ユーザーがサーバーにないか、カウンターのロールに入っていないか、"
              "このパソコンのアドレスが許されていません）")
              .arg(user);
  else if (libpqMessage.contains(QLatin1String("password authentication failed")))
    why = QStringLiteral("ユーザー「%1」のパスワードが違うか、そのユーザーがサーバーにありません")
              .arg(user);
  else if (libpqMessage.contains(QLatin1String("no password supplied")))
    why = QStringLiteral("パスワードファイル（~/.pgpass）にユーザー「%1」のパスワードがありません")
              .arg(user);
  else if (libpqMessage.contains(QLatin1String("timeout expired")))
    why = QStringLiteral("サーバーが時間内に応答しません");
  return why.isEmpty() ? libpqMessage : QStringLiteral("%1: %2").arg(why, libpqMessage);
}

PgResult::PgResult(pg_result* result) : result_(result, PQclear) {
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  ok_ = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!ok_ && result) {
    sqlState_ = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    error_ = QString::fromUtf8(PQresultErrorMessage(result)).simplified();
  }
}

int PgResult::rows() const { return result_ ? PQntuples(result_.get()) : 0; }

QByteArray PgResult::value(int row, int column) const {
  if (!result_ || row >= rows() || column >= PQnfields(result_.get())) return {};
  return QByteArray(PQgetvalue(result_.get(), row, column),
                    PQgetlength(result_.get(), row, column));
}

QByteArray PgResult::bytes(int row, int column) const {
  const QByteArray hex = value(row, column);
  // bytea_output is 'hex' by default since PostgreSQL 9.0: "\x" then the digits.
  if (!hex.startsWith("\\x")) return {};
  return QByteArray::fromHex(hex.mid(2));
}

PgSession::PgSession(ServerAddress address, int deadlineSeconds)
    : address_(std::move(address)), deadline_(deadlineSeconds) {}

PgSession::~PgSession() { disconnect(); }

void PgSession::disconnect() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
}

bool PgSession::connected() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

bool PgSession::connect() {
  if (connected()) return true;
  disconnect();
  // Keywords and values side by side: no connection string is ever built
  // from what the operator typed, so a quote in a name is only a quote.
  const QByteArray host = address_.host.toUtf8();
  const QByteArray port = QByteArray::number(address_.port);
  const QByteArray database = address_.database.toUtf8();
  const QByteArray user = address_.user.toUtf8();
  const QByteArray timeout = QByteArray::number(deadline_);
  // A link that dies silently (a cable pulled, a laptop gone) must not hold
  // a counter for the kernel's two hours: keepalives after 2 s of silence,
  // every second, 3 missed; data unacknowledged for the deadline ends it too.
  const QByteArray userTimeout = QByteArray::number(deadline_ * 1000);
  const char* keywords[] = {"host",
                            "port",
                            "dbname",
                            "user",
                            "connect_timeout",
                            "keepalives",
                            "keepalives_idle",
                            "keepalives_interval",
                            "keepalives_count",
                            "tcp_user_timeout",
                            "application_name",
                            "client_encoding",
                            nullptr};
  const char* values[] = {host.constData(),
                          port.constData(),
                          database.constData(),
                          user.constData(),
                          timeout.constData(),
                          "1",
                          "2",
                          "1",
                          "3",
                          userTimeout.constData(),
                          "pomurika",
                          "UTF8",
                          nullptr};
  conn_ = PQconnectdbParams(keywords, values, 0);
  if (PQstatus(conn_) != CONNECTION_OK) {
    // libpq's message runs over several indented lines: one line for a message box.
    lastError_ =
        ConnectFailureText(QString::fromUtf8(PQerrorMessage(conn_)).simplified(), address_.user);
    disconnect();
    return false;
  }
  lastError_.clear();
  return true;
}

PgResult PgSession::exec(const char* sql, const std::vector<PgParam>& params) {
  // A connection the server ended while we were idle shows only at the next
  // statement. Outside a transaction that statement is sent once more on a
  // new connection: it began nothing yet (our idle statements are BEGIN,
  // reads, and writes that may be repeated).
  const bool idle = connected() && PQtransactionStatus(conn_) == PQTRANS_IDLE;
  PgResult result = run(sql, params);
  if (result.lostConnection() && idle && connect()) result = run(sql, params);
  return result;
}

PgResult PgSession::run(const char* sql, const std::vector<PgParam>& params) {
  if (!connected()) {
    PgResult none;
    none.lost_ = true;
    none.error_ = lastError_.isEmpty() ? QStringLiteral("not connected") : lastError_;
    return none;
  }
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const PgParam& p : params) {
    values.push_back(p.bytes.constData());
    lengths.push_back(static_cast<int>(p.bytes.size()));
    formats.push_back(p.binary ? 1 : 0);
  }
  PgResult result(PQexecParams(conn_, sql, static_cast<int>(params.size()), nullptr, values.data(),
                               lengths.data(), formats.data(), 0));
  if (!result.ok() && PQstatus(conn_) != CONNECTION_OK) {
    result.lost_ = true;
    if (result.error_.isEmpty())
      result.error_ = QString::fromUtf8(PQerrorMessage(conn_)).simplified();
    lastError_ = result.error_;
    disconnect();
  }
  return result;
}

bool IsRetryableState(const QByteArray& sqlState) {
  return sqlState == "40001" || sqlState == "40P01";
}
