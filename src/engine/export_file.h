#pragma once

#include "engine/durable_file.h"
#include "engine/program_context.h"

#include <QString>

// The export both tool dialogs share: ask, choose a file, append the
// extension, write the contents atomically as they are made, and say honestly
// how it went.
struct ExportRequest {
  QString question;             // asked first (Yes/No); No ends quietly
  QString title;                // of the save dialog
  QString filter;               // Qt's form: "ﾃｷｽﾄﾌｧｲﾙ(TXT) (*.TXT)"
  QString extension;            // ".TXT": appended unless the name ends in it, in any case
  QString startName;            // where the save dialog starts
  bool refuseNameless = false;  // a name that is only the extension: "ﾌｧｨﾙ名がありません！"
};

enum class ExportResult { Declined, NoData, Cancelled, NoName, Written, Failed };

// Runs the export. hasData false answers "データがありません！". source makes
// the file's contents a piece at a time, once the file is chosen (a source
// that fails leaves no file: the export fails). The program folder is made
// the current folder again after the dialog. On success says "作成しました!";
// on failure says what failed, where.
ExportResult ExportToFile(ProgramContext& ctx, const ExportRequest& request, bool hasData,
                          const ChunkSource& source);

// name with the extension appended unless its last characters are the
// extension regardless of case.
QString WithExtension(const QString& name, const QString& extension);
