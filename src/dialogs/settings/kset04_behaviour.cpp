/*
 * Builds the common behaviour dialog: six scroll bars with typed values for the timings and reach
 * shares, six two-way option pairs, previews of the start and stop icons and a choice of monitor
 * for the drawing screens. load fills everything from the edited environment and
 * ctx_.audienceDisplay. registerSettings reads the controls back in one step and keeps cursor
 * clipping off unless the cursor is visible, then commits the environment. Only when the chosen
 * monitor differs from the shared one does it commit that too and match the shared screen size to
 * the new display.
 */
#include "dialogs/settings/kset04_behaviour.h"

#include "core/audience_screen.h"
#include "core/kmenu_start_up.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/option_pair.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/scroll_value.h"
#include "engine/audience_display.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A bar's range, its page step, the hint on its value label and the unit shown after the value.
struct BarRow {
  const char* caption;
  int minimum;
  int maximum;
  int largeStep;
  const char* toolTip;
  const char* unit;  // after the typed value
};

// The six bars, top to bottom, in the order of the fields they set.
constexpr BarRow kBars[6] = {
    {"停止時間", 1, 20, 4, "開始から停止またはリーチ開始までの時間です。", " 秒"},
    {"ﾘｰﾁ時間", 1, 20, 4, "リーチの時間です。", " 秒"},
    {"静止時間", 1, 10, 2, "抽選の結果の静止時間です。", " 秒"},
    {"ﾌﾗｯｼｭ時間", 1, 99, 20, "当選時にﾌﾗｯｼｭさせるときの、ﾌﾗｯｼｭの時間です。", " 秒"},
    {"ﾘｰﾁ比率(%)", 0, 100, 10, "当選時にﾌﾗｯｼｭさせるときの、ﾌﾗｯｼｭの時間です。", " %"},
    {"ﾘｰﾁ種別", 0, 100, 10, "ﾘｰﾁのとき２択になる確率です。", " %"},
};

// Bars start at y 24 and sit 40 apart, so the sixth, the reach-kind bar, is at y 224.
constexpr int kBarTop = 24;
constexpr int kBarPitch = 40;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The icon the drawing screens use, found whatever the letter case of its name.
QPixmap ProgramFolderIcon(const QString& folder, const QString& name) {
  // Names are compared ignoring case, so GO.ICO and go.ico both match. The first match in the
  // listing wins, and when nothing matches a null pixmap comes back.
  for (const QString& entry : QDir(folder).entryList(QDir::Files))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return QPixmap(QDir(folder).filePath(entry));
  return {};
}

// Puts the caption at x, y and a 48 × 48 sunken frame 224 pixels to its right, raised 14 pixels so
// its centre lines up with the 20-high caption's; returns the frame for load to fill.
QLabel* IconPreview(const QString& caption, int x, int y, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  Place(label, x, y, 220, 20);
  auto* picture = new QLabel(parent);
  picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picture->setAlignment(Qt::AlignCenter);
  Place(picture, x + 224, y - 14, 48, 48);
  return picture;
}

}  // namespace

KSET04::KSET04(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("共通設定　（動作）"), QSize(677, 430), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  buildScrollBars();
  buildOptions();
  buildIconPreviews();
  buildMonitorChoice();
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 560, 380, 100, 33);
  onRegister(CmdUpdate, [this] { registerSettings(); });
  previewKeys();
  load();
}

void KSET04::buildScrollBars() {
  for (int i = 0; i < 6; ++i) {
    const int y = kBarTop + kBarPitch * i;
    auto* caption = new QLabel(Text(kBars[i].caption), this);
    Place(caption, 16, y, 96, 24);
    // The value shown next to each bar goes through the same three-digit mask.
    VS1[i] = new ScrollValue(this, kBars[i].minimum, kBars[i].maximum, kBars[i].largeStep,
                             MaskedText(u"##0", 3));
    VS1[i]->setUnit(Text(kBars[i].unit));
    Place(VS1[i]->bar, 150, y + 2, 150, 20);
    // LBX[0..5] are the bars' own value labels; LBX[6] is a plain label for the derived
    // three-choice share.
    LBX[i] = VS1[i]->label;
    LBX[i]->setToolTip(Text(kBars[i].toolTip));
    Place(LBX[i], 308, y, 48, 24);
  }
  // The reach kinds: the bar sets the two-choice share, the rest are three-choice.
  const int twoChoiceY = kBarTop + kBarPitch * 5;
  auto* twoChoice = new QLabel(QStringLiteral("2択"), this);
  Place(twoChoice, 112, twoChoiceY, 36, 24);
  auto* threeChoice = new QLabel(QStringLiteral("3択"), this);
  Place(threeChoice, 268, twoChoiceY + 32, 36, 24);
  LBX[6] = MakeValueLabel(this);
  LBX[6]->setToolTip(QStringLiteral("リーチのとき３択になる確率です。"));
  Place(LBX[6], 308, twoChoiceY + 32, 48, 24);
  // Moving the reach-kind bar recomputes the three-choice share: at 30 the label shows the
  // remaining 70 %.
  VS1[5]->onMoved([this](int value) { showThreeChoiceShare(value); });
}

void KSET04::buildOptions() {
  struct Pair {
    OptionPair** pair;
    QRadioButton** whenTrue;
    QRadioButton** whenFalse;
    const char* frame;
    const char* trueCaption;
    const char* falseCaption;
    const char* trueTip;
    const char* falseTip;
  };
  // In StopPair the true button is OT2 and the false one OT1, the reverse of the other pairs'
  // numbering.
  const Pair pairs[6] = {
      {&SoundPair, &Op1, &Op2, "サウンド", "使用する", "使用しない", "サウンドを出します。",
       "サウンドを出しません。"},
      {&StopPair, &OT2, &OT1, "停止方法", "任意停止併用", "時間停止",
       "Enterキーまたはマウス左クリックでも停止します。", "停止時間でのみ停止"},
      {&MousePair, &OU1, &OU2, "マウス", "表示", "非表示", "マウスカーソルを表示します。",
       "マウスカーソルを表示しません。"},
      {&IconPair, &OV1, &OV2, "アイコン", "表示", "非表示", "スタートアイコンを表示",
       "スタートアイコンを表示しません。"},
      {&RightClickPair, &OW1, &OW2, "右クリック", "本数表示", "画面復帰", "当たり本数を表示",
       "当たり表示から開始画面へ復帰します。"},
      {&CursorClipPair, &OPFF1, &OPFF2, "カーソル制御", "する", "しない",
       "マウスカーソルを制御します。", "マウスカーソルを制御しません。"},
  };
  for (int i = 0; i < 6; ++i) {
    const Pair& p = pairs[i];
    auto* pair = new OptionPair(Text(p.frame), Text(p.trueCaption), Text(p.falseCaption), this);
    // Pairs fill two columns at x 384 and 528 and three rows at y 16, 104 and 192, in table order.
    Place(pair, 384 + 144 * (i % 2), 16 + 88 * (i / 2), 132, 76);
    pair->whenTrue->setToolTip(Text(p.trueTip));
    pair->whenFalse->setToolTip(Text(p.falseTip));
    *p.pair = pair;
    *p.whenTrue = pair->whenTrue;
    *p.whenFalse = pair->whenFalse;
  }
  // This hint is on the whole frame, in addition to the hints on its two buttons.
  CursorClipPair->setToolTip(
      QStringLiteral("抽選中のマウスカーソルの移動に制限をかけるかどうか？"));
}

void KSET04::buildIconPreviews() {
  Picture1 = IconPreview(QStringLiteral("スタートアイコン   （GO.ICO)"), 16, 320, this);
  Picture2 = IconPreview(QStringLiteral("ストップアイコン　(STOP.ICO)"), 16, 380, this);
}

void KSET04::buildMonitorChoice() {
  auto* frame = new QGroupBox(QStringLiteral("抽選画面を表示するモニター"), this);
  Place(frame, 384, 280, 276, 60);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(10, 4, 10, 6);
  CboMonitor = new QComboBox(frame);
  CboMonitor->setToolTip(
      QStringLiteral("抽選画面と当選状況を表示するモニターです。\n"
                     "自動：２台のときはメイン画面のないほう、１台のときはそのモニター"));
  layout->addWidget(CboMonitor);
}

void KSET04::loadMonitorChoice() {
  // The list is cleared first, so loading again does not duplicate the displays.
  CboMonitor->clear();
  // 自動 carries an empty name, so choosing it stores an empty audienceDisplay.
  CboMonitor->addItem(QStringLiteral("自動"), QString());
  for (const AudienceDisplayEntry& display : AudienceDisplayEntries())
    CboMonitor->addItem(display.caption, display.name);
  const QString chosen = ctx_.audienceDisplay;
  // findData gives -1 when no entry carries the stored name. An empty name matches 自動, so only a
  // named display can fall through.
  int index = CboMonitor->findData(chosen);
  // A chosen display unplugged during the run stays chosen unless the
  // operator picks another: the screens use it again once it is back.
  if (index < 0) {
    CboMonitor->addItem(QStringLiteral("%1 (未接続)").arg(chosen), chosen);
    index = CboMonitor->count() - 1;
  }
  CboMonitor->setCurrentIndex(index);
}

void KSET04::load() {
  // A missing icon leaves its preview empty.
  Picture1->setPixmap(ProgramFolderIcon(ctx_.programFolder, QStringLiteral("go.ico")));
  Picture2->setPixmap(ProgramFolderIcon(ctx_.programFolder, QStringLiteral("stop.ico")));

  const EnvironmentData& e = ctx_.env;
  SoundPair->setFlag(e.SoundEnabled);
  StopPair->setFlag(e.StopByClick);
  MousePair->setFlag(e.CursorVisible);
  IconPair->setFlag(e.StartStopIcons);
  RightClickPair->setFlag(e.RightClickShowsTable);
  CursorClipPair->setFlag(e.CursorClip);

  // The values are read in kBars order, so VS1[i] shows the field its caption names.
  const qint16 values[6] = {e.SpinTime1,       e.SpinTime2,    e.HoldSeconds,
                            e.WinFlashSeconds, e.ReachPercent, e.ReachTwoChoicePercent};
  for (int i = 0; i < 6; ++i) VS1[i]->show(values[i]);
  // The three-choice label is filled here too, not only when the bar moves.
  showThreeChoiceShare(e.ReachTwoChoicePercent);
  loadMonitorChoice();
}

void KSET04::showThreeChoiceShare(int twoChoicePercent) {
  LBX[6]->setText(MaskedText(u"##0", 3)(100 - twoChoicePercent) + QStringLiteral(" %"));
}

void KSET04::registerSettings() {
  const bool saved = RegisterSettings(ctx_.prompter, [this] {
    EnvironmentData& e = ctx_.env;
    qint16* values[6] = {&e.SpinTime1,       &e.SpinTime2,    &e.HoldSeconds,
                         &e.WinFlashSeconds, &e.ReachPercent, &e.ReachTwoChoicePercent};
    // The bar ranges end at 100 at most, which fits the qint16 fields.
    for (int i = 0; i < 6; ++i) *values[i] = static_cast<qint16>(VS1[i]->shown());
    e.SoundEnabled = SoundPair->flag();
    e.StopByClick = StopPair->flag();
    e.CursorVisible = MousePair->flag();
    e.StartStopIcons = IconPair->flag();
    e.RightClickShowsTable = RightClickPair->flag();
    // Confining a pointer nobody can see would only trap it: clipping needs
    // the visible cursor.
    e.CursorClip = 0;
    // For example, with the cursor hidden (0) and clipping chosen (-1), the operator is told and 0
    // is stored.
    if (CursorClipPair->flag() == -1) {
      if (e.CursorVisible == -1)
        e.CursorClip = -1;
      else
        ctx_.prompter.message(QStringLiteral("マウスが「使用」の設定になっていないので\n"
                                             "カーソル制御は「しない」になります!"),
                              MessageIcon::Information);
    }
    ctx_.audienceDisplay = CboMonitor->currentData().toString();
    // The comparison is against the shared context, so moved says whether committing changes the
    // display the screens use.
    const bool moved = ctx_.audienceDisplay != session_.shared().audienceDisplay;
    if (!session_.commitEnvironment()) return false;
    // The display is committed only when it changed, and a failure returns false, so the dialog is
    // not accepted.
    if (moved && !session_.commitAudienceDisplay()) return false;
    // The screen size follows only after both commits have succeeded.
    if (moved) followAudienceDisplaySize();
    return true;
  });
  if (saved) accept();
}

// Works on the shared context, not the edited copy. It reads the screen size for the newly
// committed display, and when that differs from the stored screen width and height, both the
// screen and the start-screen sizes take it; then CheckScreenSize runs on the shared record. For
// example, moving to a 1920 × 1080 display with 1024 × 768 stored sets all four fields to 1920 and
// 1080.
void KSET04::followAudienceDisplaySize() {
  ProgramContext& shared = session_.shared();
  const QSize size = shared.screenSize();
  EnvironmentData& e = shared.env;
  // When the size already matches, nothing is written and CheckScreenSize does not run.
  if (size == QSize(e.ScreenWidth, e.ScreenHeight)) return;
  e.ScreenWidth = e.StartScreenWidth = size.width();
  e.ScreenHeight = e.StartScreenHeight = size.height();
  CheckScreenSize(shared);
}
