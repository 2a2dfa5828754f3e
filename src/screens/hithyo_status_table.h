#pragma once

#include "core/platform/cursor_control.h"
#include "engine/probability_data.h"
#include "shared_stock/shared_stock_settings.h"

#include <QDialog>
#include <QRect>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class DrawScreen;
class QAbstractButton;
class QLabel;
class QImage;
class QPrinter;
struct ProgramContext;

// The winning-status table: under the headings 景品, 本数, 当選, 残り every
// kind in use with its tickets set, drawn and left, then the total, on a
// page over the whole display, and the drawing log's 検証コード large enough
// for the audience to photograph. It shows the shared records as they are
// when it opens (what was registered and drawn) and changes nothing but the
// files it is asked to save. A right click, Space or Esc closes it; 保存
// writes the page as PNG or the table as PDF, 印刷 prints the table.
//
// While this counter shares its stock, the counts and the code are the
// event's, read from the server in a thread the table never waits for: it
// opens at once with this counter's mirror and the line "読み込み中…" where
// the code goes, and takes the event's counts and code when they come. A
// server that cannot be reached is named there, over the mirror's counts.
class HITHYO final : public QDialog {
  Q_OBJECT
 public:
  // fromScreen: a drawing screen asked for the table, so the pointer may be
  // confined to the table's band (CursorClip -1); otherwise the main menu did
  // and the pointer stays free. Empty cursor: the platform's.
  HITHYO(ProgramContext& ctx, bool fromScreen, std::unique_ptr<CursorControl> cursor = nullptr,
         QWidget* parent = nullptr);
  ~HITHYO() override;

  std::array<QLabel*, 12> HYOX1{};         // the kind names
  std::array<QLabel*, 12> HYOX2{};         // their tickets set
  std::array<QLabel*, 12> Drawn{};         // drawn so far
  std::array<QLabel*, 12> Left{};          // still in the stock
  std::array<QLabel*, 4> Headings{};       // 景品, 本数, 当選, 残り
  std::array<QLabel*, 4> Total{};          // 合計 and the three sums
  QLabel* Label1 = nullptr;                // the key hint
  QAbstractButton* SaveButton = nullptr;   // 保存: PNG of the page or PDF of the table
  QAbstractButton* PrintButton = nullptr;  // 印刷
  // "検証コード 1a2b3c4d-120", the drawing log's chain head (bottom left),
  // hidden while there is no chain. While sharing, the event's:
  // "検証コード 1a2b3c4d-120（イベント「NAME」）", or where it is being read
  // from, or why it could not be (two lines: the server, then the cause).
  QLabel* LabelCode = nullptr;

  // The counts on the page: this counter's records, or the event's once read.
  const ProbabilityData& shownStock() const { return shown_; }
  // While sharing: true once the server answered or could not be reached.
  bool eventRead() const { return eventRead_; }

  // The band the pointer is confined to (Piccsr3), in display pixels.
  QRect cursorBand() const { return cursorBand_; }
  // The font size of the rows, in points.
  int rowPointSize() const { return rowPointSize_; }

  // How 印刷 chooses the printer; the platform's print dialog unless a test
  // sets another. False: not printed.
  void setPrinterChoice(std::function<bool(QPrinter&)> choose) {
    choosePrinter_ = std::move(choose);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void buildPage();
  void placeRows(QSize display);
  void placeButtons(QSize display);
  void placeChainCode(QSize display);
  void saveTable();
  void printTable();
  QImage pageImage();
  struct EventRead;
  void readEvent();
  void showEventRead(const EventRead& read);
  void clipCursor();
  void liftClip();

  ProgramContext& ctx_;
  std::unique_ptr<CursorControl> cursor_;
  bool confines_ = false;
  bool clipped_ = false;
  int clipAttempts_ = 0;
  QTimer clipRetry_;
  QRect cursorBand_;
  int rowPointSize_ = 0;
  std::array<int, 2> rules_{};  // where the lines under the headings and over the total run
  QString codeText_;            // the 検証コード line, whole
  std::function<bool(QPrinter&)> choosePrinter_;
  ProbabilityData shown_;
  SharedStockSettings shared_;  // enabled: the page is the event's
  QString eventLine_;           // the code line while sharing
  bool eventRead_ = false;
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
