#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"
#include "engine/log_reader.h"
#include "shared_stock/shared_stock.h"

#include <atomic>
#include <memory>
#include <vector>

struct ProgramContext;
class LazyTextListModel;
class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QRadioButton;
class QThread;
struct ChainVerdict;

// "抽選ログ": lists the drawing log, exports it as CSV, empties it, and
// edits whether draws are logged. The list reads the log file mapped and
// makes a line only when it is shown, so a log of a million draws opens at
// once. Above the list, the verdict of the log's chain ("検証OK: 1234件",
// "記録 57 が一致しません"), worked out in a thread so that a million records
// never hold the window up. The settings are an edit session: only
// "登録(&U)" stores them.
//
// While this counter shares its stock, the list is the event's: every draw
// of every counter, each line ending in the counter's name, read from the
// server in a thread with the verdict of the event's chain. The window never
// waits for the server, not even when it closes; a server that cannot be
// reached is named with the cause. The event's record is never cleared from
// here ("クリア" says so), and the CSV holds the event's lines with the
// counter as a sixth field.
class PMCHK02 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit PMCHK02(ProgramContext& ctx, QWidget* parent = nullptr);
  ~PMCHK02() override;

  QLabel* LabelVerdict = nullptr;
  QListView* List1 = nullptr;
  QLabel* Label3 = nullptr;
  QGroupBox* FRM1 = nullptr;
  QRadioButton* OP1 = nullptr;
  QRadioButton* OP2 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* CB1 = nullptr;
  QAbstractButton* CmdC = nullptr;
  QAbstractButton* CmdTXT = nullptr;
  QAbstractButton* CmdPeople = nullptr;  // 一覧: the list and totals for people
  QAbstractButton* CmdUpd = nullptr;

  int rowCount() const;
  QString line(int row) const;

 private:
  void buildControls();
  void load();
  void fillList();
  void registerSettings();
  void clearLog();
  void exportCsv();
  void exportForPeople();
  void verifyLog();
  void stopVerifying();
  struct EventRead;
  void readEvent();
  void showEventRead(EventRead& read);
  bool sharing() const { return shared_.enabled; }
  // code: the 検証コード of a chain that verified, empty otherwise.
  void showVerdict(const ChainVerdict& verdict, const QString& code);

  EditSession session_;  // the settings this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
  LogFileView log_;
  LazyTextListModel* model_ = nullptr;
  QThread* verifier_ = nullptr;
  std::atomic_bool stopVerifying_{false};
  int verification_ = 0;               // the latest verification started; older results are dropped
  SharedStockSettings shared_;         // enabled: the list and the verdict are the event's
  std::vector<EventDraw> eventDraws_;  // the event's draws as last read
};
