/*
 * Runs one export as a fixed series of prompts: a Yes/No question, a no-data warning, the save
 * dialog, then a write through WriteFileDurablyFrom. Each way out returns its own ExportResult,
 * and the operator is told how it ended. The question comes before the data check, so answering No
 * ends quietly even when there is nothing to export.
 */
#include "engine/export_file.h"

#include "engine/durable_file.h"
#include "engine/file_error_text.h"

#include <QDir>
#include <QFileInfo>

QString WithExtension(const QString& name, const QString& extension) {
  // For example, "log.txt" with ".TXT" compares ".txt" to ".TXT", which matches regardless of
  // case, so it is returned unchanged; "log" becomes "log.TXT".
  if (name.right(extension.size()).compare(extension, Qt::CaseInsensitive) == 0) return name;
  return name + extension;
}

ExportResult ExportToFile(ProgramContext& ctx, const ExportRequest& request, bool hasData,
                          const ChunkSource& source) {
  Prompter& prompter = ctx.prompter;
  if (!prompter.askYesNo(request.question, MessageIcon::Information)) return ExportResult::Declined;
  if (!hasData) {
    prompter.message(QStringLiteral("データがありません！"), MessageIcon::Warning);
    return ExportResult::NoData;
  }
  const std::optional<QString> chosen =
      prompter.chooseSaveFile(request.title, request.filter, request.startName);
  // The dialog may have moved the current folder; the program works in its own.
  QDir::setCurrent(ctx.programFolder);
  if (!chosen) return ExportResult::Cancelled;

  const QString path = QFileInfo(WithExtension(*chosen, request.extension)).absoluteFilePath();
  // An empty chosen name becomes ".TXT" after WithExtension, so its file name equals the extension
  // and it is refused here, before any file is made.
  if (request.refuseNameless &&
      QFileInfo(path).fileName().compare(request.extension, Qt::CaseInsensitive) == 0) {
    prompter.message(QStringLiteral("ﾌｧｨﾙ名がありません！"), MessageIcon::Warning);
    return ExportResult::NoName;
  }

  FileFailure failure;
  if (WriteFileDurablyFrom(path, source, &failure)) {
    prompter.message(QStringLiteral("作成しました!"), MessageIcon::Information);
    return ExportResult::Written;
  }
  // Code 0: the source failed, not the disk.
  const QString error = failure.code == 0 ? QStringLiteral("ログファイルを読めません。")
                                          : FileFailureDetails(failure, FileAction::Write,
                                                               QFileInfo(path).absolutePath());
  prompter.message(QStringLiteral("ファイルを保存できませんでした！\n%1\n%2")
                       .arg(QDir::toNativeSeparators(path), error),
                   MessageIcon::Error);
  return ExportResult::Failed;
}
