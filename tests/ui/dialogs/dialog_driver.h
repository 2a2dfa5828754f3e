#pragma once

#include "engine/prompter.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QTest>
#include <QWidget>

// Drives a settings dialog as the operator does: the dialog is shown and
// active, the focus moves by keyboard, text is typed key by key.
namespace dialog_driver {

inline bool ShowActive(QWidget& dialog) {
  dialog.show();
  dialog.activateWindow();
  return QTest::qWaitForWindowActive(&dialog);
}

// Types key by key; characters beyond ASCII arrive as an input method or a
// Japanese keyboard sends them: a key event that carries the text.
inline void TypeKeys(QWidget* box, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80)
      QTest::keyClick(box, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Reaches the box as Tab would (caret at the start) and types.
inline void TypeInto(QWidget* box, const QString& text) {
  box->setFocus(Qt::TabFocusReason);
  TypeKeys(box, text);
}

// Leaves the box being edited for another control.
inline void MoveTo(QWidget* next) { next->setFocus(Qt::TabFocusReason); }

// The colours a widget shows: its text and its background.
inline QColor TextColourOf(const QWidget* widget) {
  return widget->palette().color(QPalette::WindowText);
}
inline QColor BackgroundOf(const QWidget* widget) {
  return widget->palette().color(QPalette::Window);
}

// The calls a prompter recorded, comparable as a whole.
inline QStringList Said(const ScriptedPrompter& prompter) {
  QStringList said;
  for (const ScriptedPrompter::Call& call : prompter.calls)
    said << QStringLiteral("%1|%2|%3")
                .arg(call.kind == ScriptedPrompter::Kind::YesNo ? QStringLiteral("ask")
                                                                : QStringLiteral("say"))
                .arg(call.text)
                .arg(static_cast<int>(call.icon));
  return said;
}

inline QString Ask(const QString& text, MessageIcon icon) {
  return QStringLiteral("ask|%1|%2").arg(text).arg(static_cast<int>(icon));
}

inline QString Say(const QString& text, MessageIcon icon) {
  return QStringLiteral("say|%1|%2").arg(text).arg(static_cast<int>(icon));
}

}  // namespace dialog_driver
