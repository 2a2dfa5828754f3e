/*
 * Turns a failed file operation's error number into Japanese text for the operator. FileErrorCause
 * maps errno values to a cause, and FileFailureDetails builds the cause and folder lines from it.
 * The system's own text is added only when the failure carries one.
 */
#include "engine/file_error_text.h"

#include <QDir>

#include <cerrno>

QString FileErrorCause(int code, FileAction action) {
  const bool writing = action == FileAction::Write;
  switch (code) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return QStringLiteral("ディスクの空き容量が足りません");
    case EACCES:
    case EPERM:
      return writing ? QStringLiteral("書き込みが許可されていません")
                     : QStringLiteral("読み込みが許可されていません");
    case EROFS: return QStringLiteral("書き込みが許可されていません（読み取り専用のディスクです）");
    case EIO: return QStringLiteral("ディスクの読み書きでエラーが起きました");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("フォルダーが見つかりません");
    case EISDIR:
    case ELOOP:
    case ENODEV:
    case ENXIO:
      return QStringLiteral(
          "データファイルの場所に通常のファイルではないもの（リンク、フォルダーなど）があります");
    case EMFILE:
    case ENFILE: return QStringLiteral("開いているファイルが多すぎます");
    case ENAMETOOLONG: return QStringLiteral("フォルダーの名前が長すぎます");
    default:
      return writing ? QStringLiteral("ファイルを書き込めませんでした")
                     : QStringLiteral("ファイルを読み込めませんでした");
  }
}

QString FileFailureDetails(const FileFailure& failure, FileAction action, const QString& folder) {
  QString text = QStringLiteral("原因: %1\nフォルダー: %2")
                     .arg(FileErrorCause(failure.code, action), QDir::toNativeSeparators(folder));
  if (!failure.systemText.isEmpty()) text += QStringLiteral("\n(詳細: %1)").arg(failure.systemText);
  return text;
}
