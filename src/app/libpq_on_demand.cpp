// The PostgreSQL client library is needed only by a counter that shares its
// stock with others, yet linking it would have every start load it and the
// dozen libraries it brings (Kerberos, LDAP, TLS): a tenth of the time to the
// main window. The program's calls into it go through these functions
// instead, which load it at the first call. Declared by libpq's own header,
// so that each one keeps libpq's signature.
#include <libpq-fe.h>

#include <dlfcn.h>

#include <mutex>

namespace {

void* Library() {
  static void* library = nullptr;
  static std::once_flag loaded;
  std::call_once(loaded, [] { library = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL); });
  return library;
}

// libpq's function of the same name, or null when the library is not there.
template <class Function>
Function* Real(const char* name) {
  void* library = Library();
  return library ? reinterpret_cast<Function*>(::dlsym(library, name)) : nullptr;
}

// What the program is told when the library could not be loaded: no
// connection is made, and every later call answers as libpq does for a null
// connection or result.
char kNotLoaded[] = "libpq.so.5 could not be loaded (package libpq5)\n";

}  // namespace

// Forwards a call to libpq's function of the same name; without the library,
// returns fallback.
#define POMU_FORWARD(name, fallback, ...)                  \
  static auto* const real = Real<decltype(::name)>(#name); \
  if (!real) return fallback;                              \
  return real(__VA_ARGS__)

extern "C" {

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values,
                          int expand_dbname) {
  POMU_FORWARD(PQconnectdbParams, nullptr, keywords, values, expand_dbname);
}

ConnStatusType PQstatus(const PGconn* conn) { POMU_FORWARD(PQstatus, CONNECTION_BAD, conn); }

PGTransactionStatusType PQtransactionStatus(const PGconn* conn) {
  POMU_FORWARD(PQtransactionStatus, PQTRANS_UNKNOWN, conn);
}

char* PQerrorMessage(const PGconn* conn) { POMU_FORWARD(PQerrorMessage, kNotLoaded, conn); }

void PQfinish(PGconn* conn) { POMU_FORWARD(PQfinish, void(), conn); }

PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths,
                       const int* paramFormats, int resultFormat) {
  POMU_FORWARD(PQexecParams, nullptr, conn, command, nParams, paramTypes, paramValues, paramLengths,
               paramFormats, resultFormat);
}

ExecStatusType PQresultStatus(const PGresult* res) {
  POMU_FORWARD(PQresultStatus, PGRES_FATAL_ERROR, res);
}

char* PQresultErrorMessage(const PGresult* res) {
  POMU_FORWARD(PQresultErrorMessage, kNotLoaded, res);
}

char* PQresultErrorField(const PGresult* res, int fieldcode) {
  POMU_FORWARD(PQresultErrorField, nullptr, res, fieldcode);
}

int PQntuples(const PGresult* res) { POMU_FORWARD(PQntuples, 0, res); }

int PQnfields(const PGresult* res) { POMU_FORWARD(PQnfields, 0, res); }

char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
  POMU_FORWARD(PQgetvalue, nullptr, res, tup_num, field_num);
}

int PQgetlength(const PGresult* res, int tup_num, int field_num) {
  POMU_FORWARD(PQgetlength, 0, res, tup_num, field_num);
}

void PQclear(PGresult* res) { POMU_FORWARD(PQclear, void(), res); }

}  // extern "C"
