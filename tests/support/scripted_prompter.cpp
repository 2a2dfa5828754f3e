/*
 * Each prompter call appends a Call and then, for questions and choices, takes the next scripted
 * answer from its queue, with a fallback when the queue is empty. Messages and yes/no questions
 * also run whileAsked after recording, so the hook already finds the call in calls; text, file,
 * colour and font choices do not run it. texts() filters the record down to messages and
 * questions.
 */
#include "support/scripted_prompter.h"

namespace {

// Pops the front of the queue, or returns the fallback and leaves an empty queue as it is.
template <class T>
T TakeOr(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}

}  // namespace

void ScriptedPrompter::message(const QString& text, MessageIcon icon, const QString& title) {
  calls.append({Kind::Message, text, icon, title, QString()});
  // The hook gets the stored entry, the same Call that calls holds.
  if (whileAsked) whileAsked(calls.last());
}

bool ScriptedPrompter::askYesNo(const QString& text, MessageIcon icon, const QString& title) {
  calls.append({Kind::YesNo, text, icon, title, QString()});
  if (whileAsked) whileAsked(calls.last());
  // The answer is taken after the hook runs, so a hook that pushes onto yesNoAnswers still decides
  // this answer.
  return TakeOr(yesNoAnswers, false);
}

std::optional<QString> ScriptedPrompter::askText(const QString& prompt, const QString& title,
                                                 const QString&) {
  calls.append({Kind::Text, prompt, MessageIcon::None, title, QString()});
  return TakeOr(textAnswers, std::optional<QString>());
}

std::optional<QString> ScriptedPrompter::chooseOpenFile(const QString& title, const QString& filter,
                                                        const QString& startName) {
  // Open and save choosers share fileAnswers, so their answers are used up from one queue in call
  // order.
  calls.append({Kind::OpenFile, startName, MessageIcon::None, title, filter});
  return TakeOr(fileAnswers, std::optional<QString>());
}

std::optional<QString> ScriptedPrompter::chooseSaveFile(const QString& title, const QString& filter,
                                                        const QString& startName) {
  calls.append({Kind::SaveFile, startName, MessageIcon::None, title, filter});
  return TakeOr(fileAnswers, std::optional<QString>());
}

std::optional<quint32> ScriptedPrompter::chooseColour(quint32 initial) {
  // The initial colour goes into the colour field; the font chooser records nothing of its initial
  // choice.
  calls.append({Kind::Colour, QString(), MessageIcon::None, QString(), QString(), initial});
  return TakeOr(colourAnswers, std::optional<quint32>());
}

std::optional<FontChoice> ScriptedPrompter::chooseFont(const FontChoice&) {
  calls.append({Kind::Font, QString(), MessageIcon::None, QString(), QString()});
  return TakeOr(fontAnswers, std::optional<FontChoice>());
}

void ScriptedPrompter::endProgram() {
  calls.append({Kind::End, QString(), MessageIcon::None, QString(), QString()});
  // This only sets a flag, which clear() resets.
  endRequested = true;
}

QStringList ScriptedPrompter::texts() const {
  QStringList out;
  for (const Call& call : calls)
    if (call.kind == Kind::Message || call.kind == Kind::YesNo) out << call.text;
  return out;
}
