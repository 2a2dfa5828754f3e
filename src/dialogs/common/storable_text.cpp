/*
 * Accepts text only when FirstUnstorableCharacter finds nothing; otherwise it warns, names that
 * character, and returns false.
 */
#include "dialogs/common/storable_text.h"

#include "engine/prompter.h"
#include "engine/record_file.h"

bool AcceptStorableText(Prompter& prompter, const QString& text) {
  const QString bad = FirstUnstorableCharacter(text);
  if (bad.isEmpty()) return true;
  prompter.message(
      QStringLiteral("「%1」は保存できない文字です。別の文字を使ってください。").arg(bad),
      MessageIcon::Warning);
  return false;
}
