/*
 * Edits a drum screen's speeds, reach shares, shown result and spin direction, picking the
 * screen's env fields by number. PMS55 is the screen 5 form. Three ScrollValue bars give the
 * speeds, five plain bars feed SplitReachShares, and the labels show the resulting shares. 登録
 * stores the shown shares and the raw bar positions. measureSpeeds runs the screen on the shared
 * records and keeps only the measured speeds, in the bars.
 */
#include "dialogs/settings/pms55_vertical_drum.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/scroll_value.h"
#include "dialogs/settings/option_frame.h"
#include "dialogs/settings/reach_shares.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

// Every screen number other than 6 gets screen 5's fields; callers write their edits through the
// returned fields.
DrumBehaviourFields DrumBehaviourFieldsOf(EnvironmentData& e, int screenNo) {
  if (screenNo == 6)
    return {e.Screen6Speed,       e.Screen6ReachSpeed1, e.Screen6ReachSpeed2, e.Screen6ReachShare,
            e.Screen6ReachSlider, e.Screen6ShowText,    e.Screen6Direction,   e.Screen6Manual};
  return {e.Screen5Speed,       e.Screen5ReachSpeed1, e.Screen5ReachSpeed2, e.Screen5ReachShare,
          e.Screen5ReachSlider, e.Screen5ShowText,    e.Screen5Direction,   e.Screen5Manual};
}

// Maps the stored pair to a button: manual 1 gives 4 whatever the direction, otherwise 0 to 4 maps
// to itself. Anything else gives -1, e.g. direction 7 with manual 0.
int DirectionOptionOf(qint16 direction, qint16 manual) {
  if (manual == 1) return 4;
  return direction >= 0 && direction <= 4 ? direction : -1;
}

namespace {

// Rows lie kPitch apart from their top, so reach row 4 sits at 196 + 4 * 32 = 324.
constexpr int kBarLeft = 120;
constexpr int kBarWidth = 220;
constexpr int kValueLeft = 348;
constexpr int kSpeedTop = 36;
constexpr int kReachTop = 196;
constexpr int kPitch = 32;

const QString kReachTip = QStringLiteral("リーチ時に前後に回転する配分率です。の");

QLabel* RowCaptionLabel(const QString& text, int y, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  Place(label, 16, y, 100, 24);
  return label;
}

}  // namespace

// session_ precedes ctx_, so ctx_ binds to the copy; SpdChk exists only after buildSpeedBars, and
// load needs every control.
DrumBehaviourDialog::DrumBehaviourDialog(ProgramContext& ctx, const Drum& drum, QWidget* parent)
    : SettingsDialog(drum.caption, QSize(600, 420), parent),
      session_(ctx),
      ctx_(session_.ctx()),
      screenNo_(drum.screenNo) {
  buildSpeedBars();
  buildReachBars(drum);
  buildOptions(drum);
  CmdUsl = MakeButton(QStringLiteral("初期値(&K)"), this);
  Place(CmdUsl, 400, 368, 88, 33);
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 496, 368, 88, 33);
  onClick(SpdChk, [this] { measureSpeeds(); });
  onClick(CmdUsl, [this] { resetToFactory(); });
  onRegister(CmdUpdate, [this] { registerSettings(); });
  previewKeys();
  load();
}

// Fetched afresh on each call from ctx_.env for this dialog's screen.
DrumBehaviourFields DrumBehaviourDialog::fields() {
  return DrumBehaviourFieldsOf(ctx_.env, screenNo_);
}

void DrumBehaviourDialog::buildSpeedBars() {
  auto* Label7 = new QLabel(QStringLiteral("速"), this);
  Place(Label7, kBarLeft, kSpeedTop - 24, 24, 20);
  auto* Label8 = new QLabel(QStringLiteral("遅"), this);
  Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Place(Label8, kBarLeft + kBarWidth - 24, kSpeedTop - 24, 24, 20);
  const QString captions[3] = {QStringLiteral("動作速度"), QStringLiteral("リーチ速度1"),
                               QStringLiteral("リーチ速度2")};
  const QString reachTip = QStringLiteral("リーチ時の画面の回転スピードを設定します。");
  const QString tips[3] = {QStringLiteral("画面の回転ｽビートを設定します。"), reachTip, reachTip};
  for (int i = 0; i < 3; ++i) {
    const int y = kSpeedTop + kPitch * i;
    RowCaptionLabel(captions[i], y, this)->setToolTip(tips[i]);
    // Speeds run 0 to 50, 0 the fastest, shown in a three-digit mask.
    VS2[i] = new ScrollValue(this, 0, 50, 5, MaskedText(u"##0", 3));
    VS2[i]->bar->setToolTip(tips[i]);
    Place(VS2[i]->bar, kBarLeft, y + 2, kBarWidth, 20);
    LZ[i] = VS2[i]->label;
    Place(LZ[i], kValueLeft, y, 48, 24);
  }
  auto* Label5 = new QLabel(QStringLiteral("スピードは０が最速です。"), this);
  Place(Label5, kBarLeft, kSpeedTop + kPitch * 3 - 4, 260, 20);
  SpdChk = MakeButton(QStringLiteral("設定(&S)"), this);
  SpdChk->setToolTip(QStringLiteral("実際に動作させてスピードを自動設定します。"));
  Place(SpdChk, 416, kSpeedTop + kPitch - 4, 100, 33);
}

void DrumBehaviourDialog::buildReachBars(const Drum& drum) {
  auto* Label6 = new QLabel(QStringLiteral("リーチ配分"), this);
  Place(Label6, 16, kReachTop - 28, 120, 22);
  const QString captions[5] = {QStringLiteral("順回転"), QStringLiteral("逆回転"),
                               QStringLiteral("交互回転"), drum.twoFaceCaption,
                               drum.threeFaceCaption};
  const QString tips[5] = {QStringLiteral("リーチ時に順方向に回転する配分率です。"),
                           QStringLiteral("リーチ時に左右に移動する配分率です。の"), kReachTip,
                           kReachTip, kReachTip};
  for (int i = 0; i < 5; ++i) {
    const int y = kReachTop + kPitch * i;
    RowCaptionLabel(captions[i], y, this)->setToolTip(tips[i]);
    // Plain bars: their values are not shares themselves, and every move recomputes all five
    // labels through showReachShares.
    VS1[i] = new QScrollBar(Qt::Horizontal, this);
    VS1[i]->setRange(0, 100);
    VS1[i]->setPageStep(10);
    VS1[i]->setToolTip(tips[i]);
    Place(VS1[i], kBarLeft, y + 2, kBarWidth, 20);
    LX[i] = MakeValueLabel(this);
    Place(LX[i], kValueLeft, y, 48, 24);
    connect(VS1[i], &QScrollBar::valueChanged, this, [this] { showReachShares(); });
  }
}

void DrumBehaviourDialog::buildOptions(const Drum& drum) {
  std::array<QRadioButton*, 2> shown{};
  QGroupBox* Frame1 =
      MakeOptionFrame(QStringLiteral("当たり表示"),
                      std::array{QStringLiteral("画像"), QStringLiteral("テキスト")}, shown, this);
  Place(Frame1, 416, kReachTop - 28, 168, 64);
  OP1 = shown[0];
  OP2 = shown[1];
  OP1->setToolTip(QStringLiteral("停止時は画像で静止します。"));
  OP2->setToolTip(QStringLiteral("停止時はテキストで静止します。"));
  // The choice goes into the edited copy at once.
  connect(OP1, &QRadioButton::clicked, this, [this] { fields().showText = 0; });
  connect(OP2, &QRadioButton::clicked, this, [this] { fields().showText = -1; });

  QGroupBox* Frame9 =
      MakeOptionFrame(QStringLiteral("回転方向"), drum.directionCaptions, OPGG, this);
  Place(Frame9, 416, kReachTop + 44, 168, 116);
}

void DrumBehaviourDialog::load() {
  DrumBehaviourFields f = fields();
  showSpeeds(f.speed, f.reachSpeed1, f.reachSpeed2);
  for (int i = 0; i < 5; ++i) {
    // Signals are blocked so that loading does not run showReachShares; the labels show the shares
    // as stored.
    const QSignalBlocker quiet(VS1[i]);
    VS1[i]->setValue(f.reachSlider[i]);
    LX[i]->setText(MaskedText(u"##0", 3)(f.reachShare[i]));
  }
  (f.showText == -1 ? OP2 : OP1)->setChecked(true);
  if (f.manual == 1) f.direction = 4;
  const int option = DirectionOptionOf(f.direction, f.manual);
  // An unknown direction leaves every button unchecked, and registerSettings then keeps the stored
  // direction.
  if (option >= 0) OPGG[option]->setChecked(true);
}

void DrumBehaviourDialog::showSpeeds(qint16 speed, qint16 reach1, qint16 reach2) {
  VS2[0]->show(speed);
  VS2[1]->show(reach1);
  VS2[2]->show(reach2);
}

void DrumBehaviourDialog::showReachShares() {
  std::array<int, 5> bars{};
  for (int i = 0; i < 5; ++i) bars[i] = VS1[i]->value();
  const ReachShareSplit split = SplitReachShares(bars);
  // When the split corrects the first bar, it is set without signals so this method is not
  // re-entered.
  if (split.bars[0] != bars[0]) {
    const QSignalBlocker quiet(VS1[0]);
    VS1[0]->setValue(split.bars[0]);
  }
  for (int i = 0; i < 5; ++i) LX[i]->setText(MaskedText(u"##0", 3)(split.shares[i]));
}

void DrumBehaviourDialog::measureSpeeds() {
  if (!ctx_.prompter.askYesNo(
          QStringLiteral("回転スピードを自動設定しまか？\n(実際に回転させます。)"),
          MessageIcon::Information))
    return;
  // Asked after the yes/no question, so the refusal comes only once the user has agreed.
  if (ctx_.env.DisplayMode == -1) {
    ctx_.prompter.message(QStringLiteral("ディスプレイモードの時は設定できません！"),
                          MessageIcon::Information);
    return;
  }
  // Until the drum screens are wired there is nothing to measure with.
  if (!ctx_.hooks.measureDrumSpeed) return;

  // The screen measures on the shared records and, asked from here, leaves
  // the speeds there unsaved. This dialog takes them and puts the shared
  // record back, so that they count only once they are registered.
  ProgramContext& shared = session_.shared();
  // A full copy of the shared env, so the measurement's side effects can be undone as a whole.
  const EnvironmentData before = shared.env;
  shared.run.DrumSpeedSetup = -1;
  shared.run.DrumSpeedSetupOrigin = 1;
  ctx_.hooks.measureDrumSpeed(screenNo_);
  // The next measurement, from a settings rebuild, must save again.
  shared.run.DrumSpeedSetup = 0;
  shared.run.DrumSpeedSetupOrigin = 0;
  const DrumBehaviourFields measured = DrumBehaviourFieldsOf(shared.env, screenNo_);
  showSpeeds(measured.speed, measured.reachSpeed1, measured.reachSpeed2);
  // The shared env goes back to its state before the run; the measured speeds now live only in the
  // speed bars until 登録.
  shared.env = before;
}

void DrumBehaviourDialog::resetToFactory() {
  // Factory speeds 20, 15 and 10, and every reach bar at 20.
  showSpeeds(20, 15, 10);
  for (QScrollBar* bar : VS1) bar->setValue(20);
  showReachShares();  // also when the bars stood at 20 already
  DrumBehaviourFields f = fields();
  f.speed = 20;
  f.reachSpeed1 = 15;
  f.reachSpeed2 = 10;
  f.showText = 0;
  OP1->setChecked(true);
  // manual is left to registerSettings, which sets it from the checked option.
  f.direction = 0;
  OPGG[0]->setChecked(true);
}

void DrumBehaviourDialog::registerSettings() {
  const bool saved = RegisterSettings(ctx_.prompter, [this] {
    DrumBehaviourFields f = fields();
    f.speed = static_cast<qint16>(VS2[0]->shown());
    f.reachSpeed1 = static_cast<qint16>(VS2[1]->shown());
    f.reachSpeed2 = static_cast<qint16>(VS2[2]->shown());
    for (int i = 0; i < 5; ++i) {
      // Shares are read back from the labels, so what was shown is what is stored; text that is
      // not a number becomes 0.
      f.reachShare[i] = static_cast<qint16>(LX[i]->text().trimmed().toInt());
      f.reachSlider[i] = static_cast<qint16>(VS1[i]->value());
    }
    f.showText = OP2->isChecked() ? -1 : 0;
    // With no option checked (a direction the file should not hold) the
    // stored direction stays as it was.
    if (const int option = CheckedOption(OPGG); option >= 0) {
      f.direction = static_cast<qint16>(option);
      // Option 4 stores direction 4 with manual 1; option 2 stores direction 2 with manual 0.
      f.manual = option == 4 ? 1 : 0;
    }
    return session_.commitEnvironment();
  });
  if (saved) accept();
}

// Screen 5's form: its own title, the captions of the two- and three-face reach bars, and five
// direction captions whose last is manual.
PMS55::PMS55(ProgramContext& ctx, QWidget* parent)
    : DrumBehaviourDialog(
          ctx,
          {5,
           QStringLiteral("環境設定　抽選５、７　動作"),
           QStringLiteral("左右２面"),
           QStringLiteral("左右３面"),
           {QStringLiteral("上方向（↑）"), QStringLiteral("下方向（↓）"), QStringLiteral("交互"),
            QStringLiteral("ランダム"), QStringLiteral("手動　左↓　右↑")}},
          parent) {}
