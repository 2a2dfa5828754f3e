/*
 * Builds two spreadsheet-friendly CSV files from the drawing log: a list with one line per record
 * and a totals sheet with one line per kind in use. Both begin with a UTF-8 byte order mark, quote
 * every field and end lines with CRLF. Records arrive one at a time through the LogRecords
 * callback, and their fields are cut out at fixed byte offsets. ExportLogForPeople asks the
 * operator, takes the list path from a save dialog, puts the totals path beside it, and writes the
 * list and then the totals, stopping at the first failure.
 */
#include "engine/log_people_export.h"

#include "engine/durable_file.h"
#include "engine/export_file.h"
#include "engine/file_error_text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

const QByteArray kPeopleCsvBom("\xEF\xBB\xBF");

// One CSV field: quoted, a quote doubled; line breaks become spaces.
QByteArray PeopleCsvField(const QString& text) {
  QString field = text;
  field.replace(u'"', QStringLiteral("\"\""));
  // NUL is replaced along with CR and LF, so every field stays on one CSV line.
  for (QChar& c : field)
    if (c == u'\r' || c == u'\n' || c == u'\0') c = u' ';
  return '"' + field.toUtf8() + '"';
}

QByteArray PeopleCsvLine(const QStringList& fields) {
  QByteArray line;
  for (const QString& field : fields) {
    if (!line.isEmpty()) line += ',';
    line += PeopleCsvField(field);
  }
  return line + "\r\n";
}

// A field of a record by its place: number, kind, time, reach mark, reach state.
QString RecordField(QByteArrayView record, int offset, int width) {
  // Offset and width are clamped to the record, so a short record gives a shorter or empty field.
  // For example, a 10-byte record with offset 8 and width 20 gives its last 2 bytes, and with
  // offset 28 it gives nothing.
  const QByteArrayView bytes = record.sliced(std::min<qsizetype>(offset, record.size()))
                                   .first(std::clamp<qsizetype>(record.size() - offset, 0, width));
  // Latin-1 turns each byte into one character, and trimming drops the padding spaces.
  return QString::fromLatin1(bytes.data(), bytes.size()).trimmed();
}

// Clamped to 1..12, so a kind count of zero or less still gives one row and the stock arrays are
// never indexed past 12.
int PeopleKindsInUse(const EnvironmentData& env) { return std::clamp<int>(env.KindCount, 1, 12); }

}  // namespace

int LogRecordKind(QByteArrayView record) {
  bool ok = false;
  // A field that is blank or not a number makes toInt fail, and any number outside 1..12 is also
  // treated as no kind.
  const int kind = RecordField(record, 6, 2).toInt(&ok);
  return ok && kind >= 1 && kind <= 12 ? kind : 0;
}

QString LogKindText(int kindNo, const EnvironmentData& env) {
  if (kindNo < 1 || kindNo > 12) return {};
  return QStringLiteral("№%1 %2").arg(kindNo).arg(env.KindName[size_t(kindNo - 1)]);
}

QByteArray LogPeopleCsv(const LogRecords& records, const EnvironmentData& env) {
  QByteArray csv = kPeopleCsvBom;
  csv += PeopleCsvLine({QStringLiteral("抽選番号"), QStringLiteral("種類"), QStringLiteral("景品"),
                        QStringLiteral("日時"), QStringLiteral("リーチ")});
  for (qint64 i = 0; i < records.count; ++i) {
    const QByteArray record = records.record(i);
    const int kind = LogRecordKind(record);
    // The kind column shows the stored field as it is; a name appears only for a valid kind. Reach
    // mark and state are joined with no separator.
    csv += PeopleCsvLine({RecordField(record, 0, 6), RecordField(record, 6, 2),
                          kind ? env.KindName[size_t(kind - 1)] : QString(),
                          RecordField(record, 8, 20),
                          RecordField(record, 28, 2) + RecordField(record, 30, 2)});
  }
  return csv;
}

QByteArray LogTotalsCsv(const LogRecords& records, const EnvironmentData& env,
                        const ProbabilityData& stock) {
  // Index 0 counts records without a valid kind; it is never written to any row.
  std::array<qint64, 13> logged{};  // by kind number; 0: records without a kind
  for (qint64 i = 0; i < records.count; ++i) ++logged[size_t(LogRecordKind(records.record(i)))];
  QByteArray csv = kPeopleCsvBom;
  csv +=
      PeopleCsvLine({QStringLiteral("種類"), QStringLiteral("景品"), QStringLiteral("ログの当選数"),
                     QStringLiteral("本数"), QStringLiteral("当選"), QStringLiteral("残り")});
  std::array<qint64, 4> total{};
  for (int k = 0; k < PeopleKindsInUse(env); ++k) {
    // Remaining is computed in 64 bits, so no pair of 32-bit counts can overflow. For example, set
    // 10 and drawn 3 give 7. The log's count and the stock's drawn count come from separate
    // sources and may differ.
    const std::array<qint64, 4> counts{
        logged[size_t(k) + 1], stock.SetCount[size_t(k)], stock.DrawnCount[size_t(k)],
        qint64{stock.SetCount[size_t(k)]} - stock.DrawnCount[size_t(k)]};
    for (size_t c = 0; c < 4; ++c) total[c] += counts[c];
    csv += PeopleCsvLine({QString::number(k + 1), env.KindName[size_t(k)],
                          QString::number(counts[0]), QString::number(counts[1]),
                          QString::number(counts[2]), QString::number(counts[3])});
  }
  csv += PeopleCsvLine({QString(), QStringLiteral("合計"), QString::number(total[0]),
                        QString::number(total[1]), QString::number(total[2]),
                        QString::number(total[3])});
  return csv;
}

QString TotalsFileName(const QString& listPath) {
  const QFileInfo list(listPath);
  // completeBaseName drops only the last suffix, so "a.b.csv" becomes "a.b_集計.csv".
  return list.dir().filePath(list.completeBaseName() + QStringLiteral("_集計.") + list.suffix());
}

PeopleExportResult ExportLogForPeople(ProgramContext& ctx, const LogRecords& records) {
  Prompter& prompter = ctx.prompter;
  if (!prompter.askYesNo(QStringLiteral("一覧と集計をＣＳＶファイルに保存しますか？\n"
                                        "（表計算ソフトで読める形です）"),
                         MessageIcon::Information))
    return PeopleExportResult::Declined;
  if (records.count == 0) {
    prompter.message(QStringLiteral("データがありません！"), MessageIcon::Warning);
    return PeopleExportResult::NoData;
  }
  const std::optional<QString> chosen =
      prompter.chooseSaveFile(QStringLiteral("一覧と集計の保存"),
                              QStringLiteral("ＣＳＶファイル (*.csv)"), ctx.programFolder);
  // The folder is reset before the cancel check, so it is restored even when the dialog is
  // cancelled.
  QDir::setCurrent(ctx.programFolder);
  if (!chosen) return PeopleExportResult::Cancelled;
  // The path is made absolute after the reset, so a relative choice resolves against the program
  // folder.
  const QString list = QFileInfo(WithExtension(*chosen, QStringLiteral(".csv"))).absoluteFilePath();
  const QString totals = TotalsFileName(list);
  for (const auto& [path, bytes] : {std::pair{list, LogPeopleCsv(records, ctx.env)},
                                    std::pair{totals, LogTotalsCsv(records, ctx.env, ctx.prob)}}) {
    FileFailure failure;
    // If the totals file fails, the list written just before it is left in place.
    if (WriteFileDurably(path, bytes, &failure)) continue;
    prompter.message(
        QStringLiteral("ファイルを保存できませんでした！\n%1\n%2")
            .arg(QDir::toNativeSeparators(path),
                 FileFailureDetails(failure, FileAction::Write, QFileInfo(path).absolutePath())),
        MessageIcon::Error);
    return PeopleExportResult::Failed;
  }
  prompter.message(QStringLiteral("作成しました!\n一覧: %1\n集計: %2")
                       .arg(QDir::toNativeSeparators(list), QDir::toNativeSeparators(totals)),
                   MessageIcon::Information);
  return PeopleExportResult::Written;
}
