/*
 * Implements the Prompter interface with Qt's standard dialogs, each parented to the application's
 * active window when there is one. Message boxes fall back to ProgramTitle when given no title.
 * Any choice the operator cancels comes back as nullopt; colours cross the interface as 0x00BBGGRR
 * values and fonts as FontChoice.
 */
#include "core/qt_prompter.h"

#include "core/audience_screen.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    // None, and any value not listed, gives a box without an icon.
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// This may be null when no window of the application is active, in which case the dialog has no
// parent.
QWidget* Owner() { return QApplication::activeWindow(); }

QString TitleOr(const QString& title) { return title.isEmpty() ? ProgramTitle() : title; }

}  // namespace

QString ProgramTitle() { return QStringLiteral("ぽむりか４"); }

void QtPrompter::message(const QString& text, MessageIcon icon, const QString& title) {
  QMessageBox box(ToQt(icon), TitleOr(title), text, QMessageBox::Ok, Owner());
  // Message boxes are moved to the operator's screen before they show; the input, file, colour and
  // font dialogs are not.
  PlaceOnOperatorScreen(box);
  box.exec();
}

bool QtPrompter::askYesNo(const QString& text, MessageIcon icon, const QString& title) {
  QMessageBox box(ToQt(icon), TitleOr(title), text, QMessageBox::Yes | QMessageBox::No, Owner());
  // Enter answers Yes.
  box.setDefaultButton(QMessageBox::Yes);
  PlaceOnOperatorScreen(box);
  // Any way of closing the box other than Yes counts as No.
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPrompter::askText(const QString& prompt, const QString& title,
                                           const QString& defaultAnswer) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(Owner(), TitleOr(title), prompt, QLineEdit::Normal, defaultAnswer, &ok);
  // Cancel gives nullopt, while an accepted empty answer gives an empty string.
  if (!ok) return std::nullopt;
  return answer;
}

std::optional<QString> QtPrompter::chooseOpenFile(const QString& title, const QString& filter,
                                                  const QString& startName) {
  // File dialogs must not move the working folder: the program folder stays current.
  const QString current = QDir::currentPath();
  const QString file = QFileDialog::getOpenFileName(Owner(), title, startName, filter);
  QDir::setCurrent(current);
  // An empty name is how Qt reports a cancelled dialog; the working folder has been restored
  // either way.
  if (file.isEmpty()) return std::nullopt;
  return file;
}

std::optional<QString> QtPrompter::chooseSaveFile(const QString& title, const QString& filter,
                                                  const QString& startName) {
  const QString current = QDir::currentPath();
  const QString file = QFileDialog::getSaveFileName(Owner(), title, startName, filter);
  QDir::setCurrent(current);
  if (file.isEmpty()) return std::nullopt;
  return file;
}

std::optional<quint32> QtPrompter::chooseColour(quint32 initial) {
  // This unpacks 0x00BBGGRR with red in the low byte and ignores the top byte; for example,
  // 0x00FF8000 gives red 0, green 128 and blue 255.
  const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(start, Owner());
  // An invalid colour means the operator cancelled.
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<quint32>(chosen.red()) | (static_cast<quint32>(chosen.green()) << 8) |
         (static_cast<quint32>(chosen.blue()) << 16);
}

std::optional<FontChoice> QtPrompter::chooseFont(const FontChoice& initial) {
  QFont start(initial.family);
  // A size of zero or less starts the dialog at 9 points.
  start.setPointSizeF(initial.pointSize > 0 ? initial.pointSize : 9.0);
  start.setBold(initial.bold);
  start.setItalic(initial.italic);
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, start, Owner());
  if (!ok) return std::nullopt;
  return FontChoice{font.family(), font.pointSizeF(), font.bold(), font.italic()};
}

void QtPrompter::endProgram() {
  // The exit is queued for the event loop instead of being asked at once, so this call returns to
  // its caller first.
  QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
}
