#pragma once

#include "engine/prompter.h"

#include <QPointer>
#include <QWidget>

// Shows real dialogs. Message boxes carry the program title unless a title is
// given; they are parented to the active window so they stay on top of it,
// and open on the operator's display even when that window is a drawing
// screen on the audience's.
class QtPrompter final : public Prompter {
 public:
  void message(const QString& text, MessageIcon icon, const QString& title = {}) override;
  bool askYesNo(const QString& text, MessageIcon icon, const QString& title = {}) override;
  std::optional<QString> askText(const QString& prompt, const QString& title,
                                 const QString& defaultAnswer) override;
  std::optional<QString> chooseOpenFile(const QString& title, const QString& filter,
                                        const QString& startName) override;
  std::optional<QString> chooseSaveFile(const QString& title, const QString& filter,
                                        const QString& startName) override;
  std::optional<quint32> chooseColour(quint32 initial) override;
  std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
  void endProgram() override;
};

// The title of message boxes that give none of their own.
QString ProgramTitle();
