#include "shared_stock/stock_schema.h"

namespace {

// Any number of our own choosing; only this program takes it.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(74050024)";

const char* const kCreate[] = {
    "CREATE SCHEMA IF NOT EXISTS pomurika",
    "CREATE TABLE IF NOT EXISTS pomurika.schema_info (version integer NOT NULL)",
    "CREATE TABLE IF NOT EXISTS pomurika.events ("
    " name text PRIMARY KEY,"
    " stock bytea NOT NULL,"
    " kinds smallint NOT NULL,"
    " drawn bigint NOT NULL DEFAULT 0,"
    " last_hash bytea NOT NULL CHECK (length(last_hash) = 32),"
    " published_at timestamptz NOT NULL DEFAULT now(),"
    " published_by text NOT NULL)",
    "CREATE TABLE IF NOT EXISTS pomurika.draws ("
    " event text NOT NULL REFERENCES pomurika.events (name) ON DELETE CASCADE,"
    " seq bigint NOT NULL CHECK (seq > 0),"
    " draw_id uuid NOT NULL UNIQUE,"
    " counter text NOT NULL,"
    " drawn_at timestamptz NOT NULL,"
    " kind smallint NOT NULL,"
    " record bytea NOT NULL CHECK (length(record) = 32),"
    " chain_hash bytea NOT NULL CHECK (length(chain_hash) = 32),"
    " PRIMARY KEY (event, seq))",
    "CREATE INDEX IF NOT EXISTS draws_by_counter ON pomurika.draws (event, counter, seq)",
    // The tables belong to the database's owner, so that every counter role
    // that is a member of it (as scripts/shared-stock-server sets them up)
    // may use what the first counter created. Names quoted by format's %I.
    "DO $$ DECLARE owner name := (SELECT pg_get_userbyid(datdba) FROM pg_database"
    "   WHERE datname = current_database());"
    " BEGIN"
    "  IF owner <> current_user AND pg_has_role(current_user, owner, 'MEMBER') THEN"
    "   EXECUTE format('ALTER SCHEMA pomurika OWNER TO %I', owner);"
    "   EXECUTE format('ALTER TABLE pomurika.schema_info OWNER TO %I', owner);"
    "   EXECUTE format('ALTER TABLE pomurika.events OWNER TO %I', owner);"
    "   EXECUTE format('ALTER TABLE pomurika.draws OWNER TO %I', owner);"
    "  END IF;"
    " END $$",
};

SchemaCheck Failed(const QString& cause) { return {SchemaState::Failed, 0, cause}; }

// 3F000: no such schema; 42P01: no such table.
bool Missing(const PgResult& r) { return r.sqlState() == "3F000" || r.sqlState() == "42P01"; }

// The version the tables carry; Failed with the failed read kept in missing
// (Missing(*missing)) when the tables are not there.
SchemaCheck ReadVersion(PgSession& session, PgResult* read) {
  const PgResult version = session.exec("SELECT version FROM pomurika.schema_info");
  if (read) *read = version;
  if (!version.ok()) return Failed(version.error());
  if (version.rows() != 1)
    return Failed(QStringLiteral("pomurika.schema_info の行数が 1 ではありません"));
  const int found = static_cast<int>(version.number(0, 0));
  if (found == kStockSchemaVersion) return {SchemaState::Ready, found, {}};
  return {SchemaState::OtherVersion, found,
          QStringLiteral("サーバーの共有在庫の形式は第%1版で、このプログラムの第%2版と違います。"
                         "同じ版のプログラムをお使いください。")
              .arg(found)
              .arg(kStockSchemaVersion)};
}

}  // namespace

SchemaCheck CheckStockSchema(PgSession& session) {
  if (!session.connect()) return Failed(session.lastError());
  PgResult read;
  SchemaCheck check = ReadVersion(session, &read);
  if (check.state == SchemaState::Failed && Missing(read))
    return Failed(QStringLiteral("サーバーのデータベース %1 に共有在庫の表がまだありません")
                      .arg(session.address().database));
  return check;
}

SchemaCheck EnsureStockSchema(PgSession& session) {
  if (!session.connect()) return Failed(session.lastError());
  for (int round = 0; round < 2; ++round) {
    PgResult version;
    SchemaCheck check = ReadVersion(session, &version);
    if (version.ok()) return check;
    if (!Missing(version) || round == 1) return check;

    // Create everything in one transaction, one counter at a time.
    if (!session.exec("BEGIN").ok()) return Failed(session.lastError());
    PgResult step = session.exec(kSchemaLock);
    for (const char* sql : kCreate) {
      if (!step.ok()) break;
      step = session.exec(sql);
    }
    if (step.ok())
      step = session.exec(
          "INSERT INTO pomurika.schema_info (version) SELECT $1::integer"
          " WHERE NOT EXISTS (SELECT 1 FROM pomurika.schema_info)",
          {PgParam::number(kStockSchemaVersion)});
    if (step.ok()) step = session.exec("COMMIT");
    if (!step.ok()) {
      session.exec("ROLLBACK");
      return Failed(step.error());
    }
  }
  return Failed(QString());
}
