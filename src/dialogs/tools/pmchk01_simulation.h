#pragma once

#include "dialogs/common/settings_dialog.h"
#include "engine/simulation.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <vector>

struct ProgramContext;
class LazyTextListModel;
class QAbstractButton;
class QLabel;
class QListView;

// "シュミレーション": draws the whole remaining stock in advance and lists
// every result. The draws run in short slices on the user-interface thread,
// so the window answers and "作成中断(&R)" stops the run at once. Closing puts
// the stock of the opening back, unless the operator switched to data
// registration mode (right button on "実行(&A)") or declined at the start.
class PMCHK01 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit PMCHK01(ProgramContext& ctx, QWidget* parent = nullptr);
  ~PMCHK01() override;

  QListView* List1 = nullptr;
  QLabel* Label1 = nullptr;
  QAbstractButton* CmdA = nullptr;
  QLabel* LB2 = nullptr;
  QLabel* LB1 = nullptr;
  QAbstractButton* CmdStp = nullptr;
  QAbstractButton* CmdTXT = nullptr;
  QAbstractButton* CmdC = nullptr;

  // The list's lines as text, in order, as the text export writes them.
  QStringList lines() const;
  // Line row as the list shows it: a result with its kind's name at the end.
  QString listedLine(qint64 row) const;
  bool registrationMode() const { return registrationMode_; }
  bool runGoing() const { return simulation_->running(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void activate();
  void run();
  bool askTimeBandLengths(SimulationSegments& segments);
  void drawSlice();
  void endRun(bool stopped);
  void showRunning(bool running);
  void clear();
  void exportText();
  void toggleRegistrationMode();

  ProgramContext& ctx_;
  std::unique_ptr<Simulation> simulation_;
  LazyTextListModel* model_ = nullptr;
  std::vector<SimulationLine> lines_;
  std::size_t runFirstLine_ = 0;  // where the lines of the run going on begin
  QTimer sliceTimer_;
  QElapsedTimer sinceProgress_;
  bool stopRequested_ = false;
  bool registrationMode_ = false;
  bool abandoned_ = false;
  bool activated_ = false;
  bool closed_ = false;
};
