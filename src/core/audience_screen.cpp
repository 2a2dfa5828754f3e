/*
 * Matches the operator's stored audience-display name against the window system's screens, by
 * name, and places windows on that display or on the operator's. The operator's display is
 * whichever screen the visible main window stands on. InstallAudienceDisplay runs once at start
 * and points ctx's screen-size hook at AudienceScreen, so each size query looks up the screens
 * again.
 */
#include "core/audience_screen.h"

#include "core/kmenu_main_window.h"
#include "engine/audience_display.h"
#include "engine/program_context.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The display the operator's main window is on now; -1 before it is shown.
int MainWindowDisplay(const QList<QScreen*>& screens) {
  // The first visible main window counts; indexOf gives -1 when its screen is not in the list.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<Kmenu*>(window) && window->isVisible())
      return static_cast<int>(screens.indexOf(window->screen()));
  return -1;
}

QStringList DisplayNames(const QList<QScreen*>& screens) {
  QStringList names;
  for (const QScreen* screen : screens) names << screen->name();
  return DistinctDisplayNames(names);
}

}  // namespace

QScreen* AudienceScreen(const ProgramContext& ctx) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  const int chosen =
      ChooseAudienceDisplay(DisplayNames(screens), MainWindowDisplay(screens), ctx.audienceDisplay);
  return chosen < 0 ? nullptr : screens[chosen];
}

void InstallAudienceDisplay(ProgramContext& ctx) {
  const QString stored = ReadAudienceDisplayChoice(ctx);
  // A stored name absent now leaves ctx.audienceDisplay as it was.
  if (DisplayNames(QGuiApplication::screens()).contains(stored)) ctx.audienceDisplay = stored;
  ctx.hooks.screenSize = [&ctx] {
    const QScreen* screen = AudienceScreen(ctx);
    // An empty size when no display is found.
    return screen ? screen->size() : QSize();
  };
}

void PlaceOnAudienceScreen(QWidget& window, const ProgramContext& ctx, QSize size) {
  QScreen* screen = AudienceScreen(ctx);
  if (!screen) {
    // With no display, the window is placed at the origin.
    window.setGeometry(QRect(QPoint(0, 0), size));
    return;
  }
  window.setScreen(screen);
  window.setGeometry(QRect(screen->geometry().topLeft(), size));
}

QScreen* OperatorScreen() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  const int main = MainWindowDisplay(screens);
  return main >= 0 ? screens[main] : QGuiApplication::primaryScreen();
}

void PlaceOnOperatorScreen(QWidget& dialog) {
  QScreen* operatorScreen = OperatorScreen();
  const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  // Nothing moves when the dialog has no owner or its owner already stands on the operator's
  // display.
  if (!operatorScreen || !owner || owner->screen() == operatorScreen) return;
  // Sized first, so the centring uses the laid-out size: 400×200 in a 1920×1080 room at the origin
  // goes to (759, 439).
  dialog.adjustSize();
  const QRect room = operatorScreen->availableGeometry();
  // A position of its own: the dialog is no longer centred over its owner.
  dialog.move(room.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

QList<AudienceDisplayEntry> AudienceDisplayEntries() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  const QStringList names = DisplayNames(screens);
  QList<AudienceDisplayEntry> entries;
  for (qsizetype i = 0; i < screens.size(); ++i) {
    const QSize size = screens[i]->size();
    // names[i] is taken as the name of screen i.
    entries.append(
        {names[i],
         QStringLiteral("%1 (%2×%3)").arg(names[i]).arg(size.width()).arg(size.height())});
  }
  return entries;
}
