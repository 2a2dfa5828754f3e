#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <array>

struct ProgramContext;
class OptionPair;
class QAbstractButton;
class QComboBox;
class QLabel;
class QRadioButton;
class ScrollValue;

// "共通設定　（動作）": how long the draws of every screen spin, reach, hold and
// flash, how often a reach comes and of which kind, and the sound, stop,
// cursor, icon and right-click behaviour, and the display the drawing screens
// open on. Edits a copy of ctx.env and of the display choice; only "登録(&U)"
// saves them ("KANKYOU.REC", "pomumonitor.ini") and hands them to ctx.
class KSET04 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit KSET04(ProgramContext& ctx, QWidget* parent = nullptr);

  // The controls, under the names their form gives them. VS1[i]->bar is
  // the scroll bar, VS1[i]->label the same label as LBX[i]; LBX[6] shows the
  // three-choice share, 100 minus VS1[5].
  std::array<ScrollValue*, 6> VS1{};
  std::array<QLabel*, 7> LBX{};
  OptionPair* SoundPair = nullptr;
  OptionPair* StopPair = nullptr;
  OptionPair* MousePair = nullptr;
  OptionPair* IconPair = nullptr;
  OptionPair* RightClickPair = nullptr;
  OptionPair* CursorClipPair = nullptr;
  QRadioButton *Op1 = nullptr, *Op2 = nullptr;
  QRadioButton *OT1 = nullptr, *OT2 = nullptr;
  QRadioButton *OU1 = nullptr, *OU2 = nullptr;
  QRadioButton *OV1 = nullptr, *OV2 = nullptr;
  QRadioButton *OW1 = nullptr, *OW2 = nullptr;
  QRadioButton *OPFF1 = nullptr, *OPFF2 = nullptr;
  QLabel* Picture1 = nullptr;
  QLabel* Picture2 = nullptr;
  // "抽選画面を表示するモニター": 自動 first, then every display by name and
  // size; the item's data is the stored display name (empty: automatic).
  QComboBox* CboMonitor = nullptr;
  QAbstractButton* CmdUpdate = nullptr;

  const ProgramContext& edited() const { return ctx_; }

 private:
  void buildScrollBars();
  void buildOptions();
  void buildIconPreviews();
  void buildMonitorChoice();
  void loadMonitorChoice();
  void load();
  void showThreeChoiceShare(int twoChoicePercent);
  void registerSettings();
  // After 登録 moved the drawing screens to a display of another size: the
  // drum strips and the stored size follow it as at a start with a new
  // resolution.
  void followAudienceDisplaySize();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
};
