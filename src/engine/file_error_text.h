#pragma once

#include "engine/durable_file.h"

#include <QString>

// Japanese texts for what went wrong with a file, for the operator: the cause
// in plain words first, the system's own text only as a detail.

enum class FileAction { Read, Write };

// The cause of a failed read or write in Japanese, from the system's error
// number: "ディスクの空き容量が足りません" for a full disk or quota,
// "書き込みが許可されていません" for a write refused by permissions or a
// read-only disk, and so on.
QString FileErrorCause(int code, FileAction action);

// The lines that follow a failure's first line: the cause, the folder, and
// the system's text as a detail, e.g.
//   原因: ディスクの空き容量が足りません
//   フォルダー: /home/event/pomurika
//   (詳細: No space left on device)
QString FileFailureDetails(const FileFailure& failure, FileAction action, const QString& folder);
