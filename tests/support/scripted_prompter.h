#pragma once

#include "engine/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <variant>

// A prompter that records every call and answers from queues, so a test reads
// as what the operator saw: "it said 「設定数より多い！」 with the warning icon".
class ScriptedPrompter final : public Prompter {
 public:
  enum class Kind { Message, YesNo, Text, OpenFile, SaveFile, Colour, Font, End };
  struct Call {
    Kind kind;
    QString text;
    MessageIcon icon = MessageIcon::None;
    QString title;
    QString filter;      // file choosers only
    quint32 colour = 0;  // colour choosers only: the colour preselected
  };

  void message(const QString& text, MessageIcon icon, const QString& title = {}) override;
  bool askYesNo(const QString& text, MessageIcon icon, const QString& title = {}) override;
  std::optional<QString> askText(const QString& prompt, const QString& title,
                                 const QString& defaultAnswer) override;
  // File choosers record the start name as the call's text and the filter.
  std::optional<QString> chooseOpenFile(const QString& title, const QString& filter,
                                        const QString& startName) override;
  std::optional<QString> chooseSaveFile(const QString& title, const QString& filter,
                                        const QString& startName) override;
  std::optional<quint32> chooseColour(quint32 initial) override;
  std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
  void endProgram() override;

  // Answers, taken in order. An unscripted Yes/No answers No; an unscripted
  // text, file, colour or font choice is a cancel.
  std::deque<bool> yesNoAnswers;
  std::deque<std::optional<QString>> textAnswers;
  std::deque<std::optional<QString>> fileAnswers;
  std::deque<std::optional<quint32>> colourAnswers;
  std::deque<std::optional<FontChoice>> fontAnswers;

  QList<Call> calls;
  bool endRequested = false;
  // Called with each message and question as it is asked, while the caller
  // waits for the answer: a test looks at what the screens show meanwhile.
  std::function<void(const Call&)> whileAsked;

  // The texts of the calls, in order (messages and questions only).
  QStringList texts() const;
  void clear() {
    calls.clear();
    endRequested = false;
  }
};
