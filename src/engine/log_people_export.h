#pragma once

#include "engine/environment_data.h"
#include "engine/probability_data.h"
#include "engine/program_context.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// The drawing log for people: beside the log's own CSV (which keeps its
// format for the programs that read it), a list with a header row, each
// draw's kind by number and name, its time and its reach, and a totals sheet
// of every kind, both UTF-8 with a byte order mark so that a spreadsheet
// program opens them in Japanese.

// The kind number of a log record (1-12); 0 when the record holds none.
int LogRecordKind(QByteArrayView record);

// "№2 ２等": the number of kind kindNo (1-12) and its name, for lists.
QString LogKindText(int kindNo, const EnvironmentData& env);

// The records to export: how many, and record i (0-based) as stored.
struct LogRecords {
  qint64 count = 0;
  std::function<QByteArray(qint64 i)> record;
};

// The list: "抽選番号,種類,景品,日時,リーチ", then a line per record,
// every field quoted, CRLF line ends, after the byte order mark.
QByteArray LogPeopleCsv(const LogRecords& records, const EnvironmentData& env);

// The totals: "種類,景品,ログの当選数,本数,当選,残り", a line per kind in
// use (the log's draws of that kind beside the stock's counts), then 合計.
QByteArray LogTotalsCsv(const LogRecords& records, const EnvironmentData& env,
                        const ProbabilityData& stock);

// The name of the totals file beside the list: "抽選.csv" -> "抽選_集計.csv".
QString TotalsFileName(const QString& listPath);

enum class PeopleExportResult { Declined, NoData, Cancelled, Written, Failed };

// Asks, lets the operator choose the list's file (".csv" appended), writes
// the list and the totals beside it durably, and says what was written where,
// or what failed. The program folder is made the current folder again.
PeopleExportResult ExportLogForPeople(ProgramContext& ctx, const LogRecords& records);
