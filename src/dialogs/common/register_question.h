#pragma once

#include <QString>

#include <functional>

class Prompter;

// The "登録(&U)" routine every settings dialog shares: asks "設定を登録しますか？"
// (Yes/No, information icon, the given title or the program's); on Yes runs store, which copies the
// controls into the record and saves the file, and confirms with done. A save that failed has
// already said so and is not confirmed. True when registered.
bool RegisterSettings(Prompter& prompter, const std::function<bool()>& store,
                      const QString& done = QStringLiteral("登録しました！"),
                      const QString& title = {});
