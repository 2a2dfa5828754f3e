#pragma once

#include "core/platform/cursor_control.h"

#include <QDialog>
#include <QRect>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class DrawScreen;
class QLabel;
struct ProgramContext;

// The winning-status table: for every kind in use its name, the tickets set
// and, in parentheses, those drawn so far, on a page over the whole display,
// and the drawing log's 検証コード for the audience to note.
// It shows the shared records as they are when it opens (what was registered
// and drawn) and changes nothing. A right click or Space closes it.
class HITHYO final : public QDialog {
  Q_OBJECT
 public:
  // fromScreen: a drawing screen asked for the table, so the pointer may be
  // confined to the table's band (CursorClip -1); otherwise the main menu did
  // and the pointer stays free. Empty cursor: the platform's.
  HITHYO(ProgramContext& ctx, bool fromScreen, std::unique_ptr<CursorControl> cursor = nullptr,
         QWidget* parent = nullptr);
  ~HITHYO() override;

  std::array<QLabel*, 12> HYOX1{};  // the kind names
  std::array<QLabel*, 12> HYOX2{};  // their counts, laid over the names
  QLabel* Label1 = nullptr;         // the key hint
  // "検証コード 1a2b3c4d-120", the drawing log's chain head (bottom left),
  // hidden while there is no chain.
  QLabel* LabelCode = nullptr;

  // The band the pointer is confined to (Piccsr3), in display pixels.
  QRect cursorBand() const { return cursorBand_; }
  // Spaces in front of the counts, so that they end near the row's right end.
  int indent() const { return indent_; }
  // Characters per count; wider than the layout's own when a count needs it.
  int countWidth() const { return countWidth_; }
  // The font size of the rows, in points.
  int rowPointSize() const { return rowPointSize_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void buildPage();
  void placeChainCode(QSize display);
  void clipCursor();
  void liftClip();

  ProgramContext& ctx_;
  std::unique_ptr<CursorControl> cursor_;
  bool confines_ = false;
  bool clipped_ = false;
  int clipAttempts_ = 0;
  QTimer clipRetry_;
  QRect cursorBand_;
  int indent_ = 0;
  int countWidth_ = 0;
  int rowPointSize_ = 0;
};

// Shows the table modally over the whole display and returns when it closes.
// fromScreen is the drawing screen that asked for it, or null for the main
// menu; a screen is activated again afterwards so that its own pointer band
// comes back. Empty cursor: the platform's.
void ShowStatusTable(ProgramContext& ctx, QWidget* fromScreen,
                     std::unique_ptr<CursorControl> cursor = nullptr);

// What every drawing screen is handed to show the table over itself.
using StatusTableOpener = std::function<void(QWidget* fromScreen)>;

// The real opener for the running program.
StatusTableOpener StatusTableOpenerFor(ProgramContext& ctx);

// Gives a screen its Space / right-click action: the opener, over that screen.
// An empty opener leaves the screen without a table.
void GiveStatusTable(DrawScreen& screen, const StatusTableOpener& opener);
