// The PostgreSQL client library is needed only by a counter that shares its
// stock with others, yet linking it would have every start load it and the
// dozen libraries it brings (Kerberos, LDAP, TLS): a tenth of the time to the
// main window. The program's calls into it go through these functions
// instead, which load it at the first call. Declared by libpq's own header,
// so that each one keeps libpq's signature.
#include <libpq-fe.h>

#include "app/on_demand_library.h"

namespace {

OnDemandLibrary libpq("libpq.so.5");

// What the program is told when the library could not be loaded: no
// connection is made, and every later call answers as libpq does for a null
// connection or result.
char kNotLoaded[] = "libpq.so.5 could not be loaded (package libpq5)\n";

}  // namespace

extern "C" {

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values,
                          int expand_dbname) {
  POMU_FORWARD(libpq, PQconnectdbParams, nullptr, keywords, values, expand_dbname);
}

ConnStatusType PQstatus(const PGconn* conn) { POMU_FORWARD(libpq, PQstatus, CONNECTION_BAD, conn); }

PGTransactionStatusType PQtransactionStatus(const PGconn* conn) {
  POMU_FORWARD(libpq, PQtransactionStatus, PQTRANS_UNKNOWN, conn);
}

char* PQerrorMessage(const PGconn* conn) { POMU_FORWARD(libpq, PQerrorMessage, kNotLoaded, conn); }

void PQfinish(PGconn* conn) { POMU_FORWARD(libpq, PQfinish, void(), conn); }

PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths,
                       const int* paramFormats, int resultFormat) {
  POMU_FORWARD(libpq, PQexecParams, nullptr, conn, command, nParams, paramTypes, paramValues,
               paramLengths, paramFormats, resultFormat);
}

ExecStatusType PQresultStatus(const PGresult* res) {
  POMU_FORWARD(libpq, PQresultStatus, PGRES_FATAL_ERROR, res);
}

char* PQresultErrorMessage(const PGresult* res) {
  POMU_FORWARD(libpq, PQresultErrorMessage, kNotLoaded, res);
}

char* PQresultErrorField(const PGresult* res, int fieldcode) {
  POMU_FORWARD(libpq, PQresultErrorField, nullptr, res, fieldcode);
}

int PQntuples(const PGresult* res) { POMU_FORWARD(libpq, PQntuples, 0, res); }

int PQnfields(const PGresult* res) { POMU_FORWARD(libpq, PQnfields, 0, res); }

char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
  POMU_FORWARD(libpq, PQgetvalue, nullptr, res, tup_num, field_num);
}

int PQgetlength(const PGresult* res, int tup_num, int field_num) {
  POMU_FORWARD(libpq, PQgetlength, 0, res, tup_num, field_num);
}

void PQclear(PGresult* res) { POMU_FORWARD(libpq, PQclear, void(), res); }

}  // extern "C"
