#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Everything a routine says to or asks of the person at the screen goes
// through this interface. The window layer shows real dialogs; tests use a
// scripted fake that records each call and answers from a queue.
enum class MessageIcon { None, Information, Warning, Error, Question };

struct FontChoice {
  QString family;
  double pointSize = 9.0;
  bool bold = false;
  bool italic = false;
};

class Prompter {
 public:
  virtual ~Prompter() = default;

  // A message box with an OK button. An empty title means the program's title.
  virtual void message(const QString& text, MessageIcon icon, const QString& title = {}) = 0;
  // A Yes/No box; true for Yes.
  virtual bool askYesNo(const QString& text, MessageIcon icon, const QString& title = {}) = 0;
  // An input box; nullopt when cancelled.
  virtual std::optional<QString> askText(const QString& prompt, const QString& title,
                                         const QString& defaultAnswer) = 0;
  // File dialogs; nullopt when cancelled. filter uses Qt's "Text (*.txt)" form
  // (QtFileFilter in engine/file_filter.h converts the stored "a|*.x|b|*.y" form).
  // startName: the folder or file the dialog starts at; empty for the default.
  virtual std::optional<QString> chooseOpenFile(const QString& title, const QString& filter,
                                                const QString& startName = {}) = 0;
  virtual std::optional<QString> chooseSaveFile(const QString& title, const QString& filter,
                                                const QString& startName = {}) = 0;
  // Colours are 0x00BBGGRR, red in the low byte, as the settings store them.
  virtual std::optional<quint32> chooseColour(quint32 initial) = 0;
  virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
  // Ends the program as soon as control returns to the event loop.
  virtual void endProgram() = 0;
};
