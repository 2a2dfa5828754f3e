#pragma once

#include "engine/program_context.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The export both tool dialogs share: ask, choose a file, append the
// extension, write the bytes atomically, and say honestly how it went.
struct ExportRequest {
  QString question;             // asked first (Yes/No); No ends quietly
  QString title;                // of the save dialog
  QString filter;               // Qt's form: "ﾃｷｽﾄﾌｧｲﾙ(TXT) (*.TXT)"
  QString extension;            // ".TXT": appended unless the name ends in it, in any case
  QString startName;            // where the save dialog starts
  bool refuseNameless = false;  // a name that is only the extension: "ﾌｧｨﾙ名がありません！"
};

enum class ExportResult { Declined, NoData, Cancelled, NoName, Written, Failed };

// Runs the export. hasData false answers "データがありません！". produce gives
// the file's bytes (nullopt when they could not be read: the export fails).
// The program folder is made the current folder again after the dialog. On
// success says "作成しました!"; on failure says what failed, where.
ExportResult ExportToFile(ProgramContext& ctx, const ExportRequest& request, bool hasData,
                          const std::function<std::optional<QByteArray>()>& produce);

// name with the extension appended unless its last characters are the
// extension regardless of case.
QString WithExtension(const QString& name, const QString& extension);
