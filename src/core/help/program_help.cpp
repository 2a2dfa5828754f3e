#include "core/help/program_help.h"

#include "core/help/help_pages.h"
#include "core/help/help_viewer.h"

#include <QApplication>
#include <QKeyEvent>

ProgramHelp::ProgramHelp(ProgramContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {}

ProgramHelp::~ProgramHelp() { delete viewer_; }

HelpViewer* ProgramHelp::viewer() const { return viewer_; }

bool ProgramHelp::openFor(const QString& windowName) { return open(HelpPageFor(windowName)); }

bool ProgramHelp::openContents() { return open(kHelpIndexPage); }

bool ProgramHelp::open(const QString& page) {
  if (!viewer_) viewer_ = new HelpViewer(HelpFolder(ctx_.programFolder));
  // A modal dialog blocks every window but its own children: while one is
  // open, the help window joins it so that it can still be read and scrolled.
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == viewer_) owner = nullptr;
  if (viewer_->parentWidget() != owner) viewer_->setParent(owner, Qt::Window);
  // A missing page of a window falls back to the contents before giving up.
  if (!viewer_->showPage(page) && !viewer_->showPage(kHelpIndexPage)) {
    ctx_.prompter.message(QStringLiteral("ヘルプファイルが見つかりません！"), MessageIcon::None);
    return false;
  }
  viewer_->show();
  viewer_->raise();
  viewer_->activateWindow();
  return true;
}

void ProgramHelp::installF1Key() { qApp->installEventFilter(this); }

bool ProgramHelp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
  // One key press reaches the filter once per receiver it passes through;
  // answer it only where it starts, at a widget.
  if (!watched->isWidgetType()) return false;
  QWidget* window = QApplication::activeWindow();
  if (!window) window = static_cast<QWidget*>(watched)->window();
  if (window == viewer_) return true;
  // Windows named by their form (the drawing screens, POMU_M1 ...) need no
  // object name of their own: the class carries it.
  const QString name = window->objectName();
  openFor(name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name);
  return true;
}
