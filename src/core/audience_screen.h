#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QScreen;
class QWidget;
struct ProgramContext;

// The window side of the audience display (engine/audience_display.h): which
// QScreen the drawing screens and the winning-status table open on.

// The audience display for ctx's choice, with the main window where it is
// now. Null only when the window system reports no display at all.
QScreen* AudienceScreen(const ProgramContext& ctx);

// At start-up: reads the stored choice into ctx and points ctx.hooks.screenSize
// at the audience display, so that the screen-size check, the drum strips and
// every screen's layout follow it. A chosen display that is gone is automatic
// from then on, without a message.
void InstallAudienceDisplay(ProgramContext& ctx);

// Puts a full-screen window of the given size at the audience display's
// top-left corner and on that display, so that going full screen fills that
// display and leaves the main window's alone.
void PlaceOnAudienceScreen(QWidget& window, const ProgramContext& ctx, QSize size);

// The operator's display: the one the main window is on (the primary one
// before it is shown). Messages and questions for the operator open there,
// never on the audience's display.
QScreen* OperatorScreen();

// Centres a dialog that is about to open on the operator's display, when its
// owner (a drawing screen, the status table) stands on another one.
void PlaceOnOperatorScreen(QWidget& dialog);

// The displays as the operator picks them, in the window system's order.
struct AudienceDisplayEntry {
  QString name;     // what the choice stores
  QString caption;  // what the list shows: "HDMI-1 (1920×1080)"
};
QList<AudienceDisplayEntry> AudienceDisplayEntries();
