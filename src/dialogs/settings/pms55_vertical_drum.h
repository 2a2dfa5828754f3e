#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <QString>

#include <array>

struct EnvironmentData;
struct ProgramContext;
class QAbstractButton;
class QLabel;
class QRadioButton;
class QScrollBar;
class ScrollValue;

// The fields one drum screen (5 or 6) keeps its behaviour in.
struct DrumBehaviourFields {
  qint16& speed;
  qint16& reachSpeed1;
  qint16& reachSpeed2;
  std::array<qint16, 5>& reachShare;
  std::array<qint16, 5>& reachSlider;
  qint16& showText;
  qint16& direction;
  qint16& manual;
};
DrumBehaviourFields DrumBehaviourFieldsOf(EnvironmentData& env, int screenNo);

// The direction option (0-4) that shows a stored direction. Manual operation
// is option 4 whatever the screen last wrote into the direction, since every
// manual start writes 0 or 1 there. -1 when the direction is none of the five.
int DirectionOptionOf(qint16 direction, qint16 manual);

// The behaviour of a drum screen: the speed of the spin and of the two reach
// motions, how the reach kinds share out, whether the result stays as picture
// or text, and which way the drum turns. "設定(&S)" lets the screen measure the
// speeds on this machine. Edits a copy of ctx.env; only "登録(&U)" saves it.
class DrumBehaviourDialog : public SettingsDialog {
  Q_OBJECT

 public:
  // What differs between the vertical and the horizontal drum.
  struct Drum {
    int screenNo;
    QString caption;
    QString twoFaceCaption;
    QString threeFaceCaption;
    std::array<QString, 5> directionCaptions;
  };

  DrumBehaviourDialog(ProgramContext& ctx, const Drum& drum, QWidget* parent);

  // The controls under their form names. VS2[i]->label is LZ[i]; the reach
  // bars VS1 have the separate share labels LX, which show per cent.
  std::array<ScrollValue*, 3> VS2{};
  std::array<QLabel*, 3> LZ{};
  std::array<QScrollBar*, 5> VS1{};
  std::array<QLabel*, 5> LX{};
  QRadioButton* OP1 = nullptr;  // 画像
  QRadioButton* OP2 = nullptr;  // テキスト
  std::array<QRadioButton*, 5> OPGG{};
  QAbstractButton* SpdChk = nullptr;
  QAbstractButton* CmdUsl = nullptr;
  QAbstractButton* CmdUpdate = nullptr;

  const ProgramContext& edited() const { return ctx_; }

 private:
  void buildSpeedBars();
  void buildReachBars(const Drum& drum);
  void buildOptions(const Drum& drum);
  void load();
  void showReachShares();
  void showSpeeds(qint16 speed, qint16 reach1, qint16 reach2);
  void measureSpeeds();
  void resetToFactory();
  void registerSettings();
  DrumBehaviourFields fields();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
  int screenNo_;
};

// "環境設定　抽選５、７　動作": the vertical drum of screens 5 and 7.
class PMS55 : public DrumBehaviourDialog {
  Q_OBJECT

 public:
  explicit PMS55(ProgramContext& ctx, QWidget* parent = nullptr);
};
