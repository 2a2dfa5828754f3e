/*
 * Wraps the prompter's open-file dialog and makes the program folder current again after any
 * answer. A non-empty choice is then resolved against that folder, turned into native separators
 * and checked for characters the settings file can hold.
 */
#include "dialogs/common/file_choice.h"

#include "dialogs/common/storable_text.h"
#include "engine/program_context.h"

#include <QDir>

std::optional<QString> ChooseProgramFile(ProgramContext& ctx, const QString& title,
                                         const QString& filter, const QString& startName) {
  const std::optional<QString> chosen = ctx.prompter.chooseOpenFile(title, filter, startName);
  // Relative paths elsewhere in the program are taken from the program folder.
  QDir::setCurrent(ctx.programFolder);
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  const QString full = QDir::toNativeSeparators(QDir(ctx.programFolder).absoluteFilePath(*chosen));
  if (!AcceptStorableText(ctx.prompter, full)) return std::nullopt;
  return full;
}
