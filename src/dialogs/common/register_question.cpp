/*
 * Asks first, then stores, then confirms. Each step stops on its own false result, so no
 * confirmation follows a No or a failed store.
 */
#include "dialogs/common/register_question.h"

#include "engine/prompter.h"

bool RegisterSettings(Prompter& prompter, const std::function<bool()>& store, const QString& done,
                      const QString& title) {
  if (!prompter.askYesNo(QStringLiteral("設定を登録しますか？"), MessageIcon::Information, title))
    return false;
  if (!store()) return false;
  prompter.message(done, MessageIcon::Information);
  return true;
}
