#pragma once

#include "dialogs/common/settings_dialog.h"
#include "shared_stock/shared_stock.h"
#include "shared_stock/shared_stock_settings.h"

struct ProgramContext;
class QAbstractButton;
class QLineEdit;
class QRadioButton;
class SharedStockHome;

// "共有在庫": whether this counter draws from a stock shared with other
// counters on a PostgreSQL server, and which. 接続テスト tries the server and
// says what the event holds; この在庫を共有する publishes this counter's stock
// as the event's (an existing event is replaced only after a question naming
// it and its remaining count); 参加する replaces this counter's stock by the
// event's after a question. Both leave the join mark; only 共有をやめる,
// after a question naming the event, removes it and turns sharing off. The
// settings go to their own file; no password is asked for or kept (libpq's
// password file or a client certificate). A counter whose settings file
// cannot be read opens on what its join mark holds.
class SSTOCK01 : public SettingsDialog {
  Q_OBJECT

 public:
  SSTOCK01(ProgramContext& ctx, SharedStockHome& home, QWidget* parent = nullptr);

  QRadioButton* OP_OFF = nullptr;
  QRadioButton* OP_ON = nullptr;
  QLineEdit* TXT_HOST = nullptr;
  QLineEdit* TXT_PORT = nullptr;
  QLineEdit* TXT_DATABASE = nullptr;
  QLineEdit* TXT_USER = nullptr;
  QLineEdit* TXT_EVENT = nullptr;
  QLineEdit* TXT_COUNTER = nullptr;
  QLineEdit* TXT_DEADLINE = nullptr;
  QAbstractButton* CmdTest = nullptr;
  QAbstractButton* CmdPublish = nullptr;
  QAbstractButton* CmdJoin = nullptr;
  QAbstractButton* CmdLeave = nullptr;
  QAbstractButton* CmdUpdate = nullptr;
  QAbstractButton* CmdClose = nullptr;

  // The settings as the controls show them.
  SharedStockSettings typed() const;

 private:
  void buildControls();
  void load();
  bool complete(const SharedStockSettings& s);
  void testConnection();
  void sayTestOutcome(const SharedStockSettings& s, const SharedStock::Outcome& outcome);
  void publish();
  void join();
  void leave();
  void registerSettings();
  bool store(SharedStockSettings settings);
  void sayFailure(const SharedStockSettings& s, const QString& cause);

  ProgramContext& ctx_;
  SharedStockHome& home_;
  SharedStockSettings loaded_;
  int connectionTest_ = 0;  // the last test asked for: only its answer is shown
};
