/*
 * Builds the sound dialog: five rows, each a caption, a path field and a browse button, then test,
 * stop, volume and register buttons. Focusing or browsing a row makes it the selected one, which
 * is painted green and named in LB1. The test button plays the selected row's typed path through
 * tester_, which owns the player passed in. load rereads the environment file before filling the
 * fields, and registerSettings copies the five paths back into the environment just before
 * committing.
 */
#include "dialogs/settings/kset03_sounds.h"

#include "core/platform/program_starter.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/register_question.h"
#include "engine/data_files.h"
#include "engine/program_context.h"
#include "screens/sound_player.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

// Light green behind the selected row's path; the other rows take the window colour.
const QColor kSelectedRowColour(0xC0, 0xFF, 0xC0);

struct SoundSlot {
  const char* caption;
  const char* toolTip;
};

// In the order of SoundFiles(0..4).
constexpr SoundSlot kSlots[KSET03::kRows] = {
    {"動作音", "ＭＩＤＩ、ＷＡＶのサウンドを指定します。"},
    {"大当音", "レスポンスが良いＷＡＶファイルが適しています。"},
    {"小当音", "ＭＩＤＩ、ＷＡＶのサウンドを指定します。"},
    {"ハズレ音", "レスポンスが良いＷＡＶファイルが適しています。"},
    {"リーチ音", "ＭＩＤＩ、ＷＡＶのサウンドを指定します。"},
};

}  // namespace

KSET03::KSET03(ProgramContext& ctx, ProgramStarter& starter, std::unique_ptr<SoundPlayer> player,
               QWidget* parent)
    : SettingsDialog(QStringLiteral("共通設定　 (サウンド)"), QSize(818, 219), parent),
      session_(ctx),
      ctx_(session_.ctx()),
      starter_(starter) {
  // The tester is parented to the dialog and takes the player over.
  tester_ = new SoundTester(std::move(player), this);
  buildControls();
  previewKeys();
  load();
}

void KSET03::buildControls() {
  for (int row = 0; row < kRows; ++row) {
    // Rows sit 28 pixels apart, at y 12, 40, 68, 96 and 124.
    const int y = 12 + 28 * row;
    const SoundFileRow sound = MakeSoundFileRow(QString::fromUtf8(kSlots[row].caption), this);
    Lnm[row] = sound.caption;
    sxdtxt[row] = sound.path;
    CmdSer[row] = sound.browse;
    sxdtxt[row]->setToolTip(QString::fromUtf8(kSlots[row].toolTip));
    Place(Lnm[row], 8, y, 76, 24);
    Place(sxdtxt[row], 84, y, 667, 24);
    Place(CmdSer[row], 756, y, 56, 24);
    // Entering a row's field or its button selects that row, so the test button plays whichever
    // row was last touched.
    onFocusIn(sxdtxt[row], [this, row] { selectRow(row); });
    onFocusIn(CmdSer[row], [this, row] { selectRow(row); });
    onClick(CmdSer[row], [this, row] {
      selectRow(row);
      ChooseSoundFile(ctx_, sxdtxt[row]);
    });
  }

  Label1 = new QLabel(QStringLiteral("サウンドはファイルの種類でWAV/MIDIのいずれかを指定します。"),
                      this);
  Place(Label1, 8, 156, 430, 20);
  LB1 = new QLabel(this);
  LB1->setFont(BoxFont());
  Place(LB1, 8, 184, 140, 24);

  auto* stopCaption = new QLabel(QStringLiteral("テストサウンド停止ボタン"), this);
  Place(stopCaption, 448, 156, 170, 20);
  CmdTst = MakeButton(QStringLiteral("テスト"), this);
  CmdTst->setToolTip(QStringLiteral("テストで、選択されているサウンドを流します。"));
  Place(CmdTst, 448, 180, 80, 30);
  MMControl1 = MakeButton(QStringLiteral("■"), this);
  MMControl1->setToolTip(QStringLiteral("テスト中のサウンドをストップします。"));
  Place(MMControl1, 532, 180, 40, 30);
  CmdVol = MakeButton(QStringLiteral("ﾎﾞﾘｭｰﾑ(&V)"), this);
  Place(CmdVol, 600, 180, 100, 30);
  CmdUpd = MakeButton(QStringLiteral("登録(&U)"), this);
  CmdUpd->setToolTip(QStringLiteral("編集中の設定を登録します。"));
  Place(CmdUpd, 712, 180, 100, 30);

  // Plays the field's current text, so an unsaved path can be tried before registering.
  onClick(CmdTst, [this] { tester_->play(sxdtxt[selected_]->text()); });
  onClick(MMControl1, [this] { tester_->stop(); });
  onClick(CmdVol, [this] { openVolumeControl(); });
  onRegister(CmdUpd, [this] { registerSettings(); });
}

void KSET03::load() {
  // Row 0 is selected first, so LB1 reads "(動作音)" and row 0 is painted before the fields are
  // filled.
  selectRow(0);
  // The sounds as the file holds them now, not as another dialog left them.
  LoadEnvironment(ctx_);
  // Field row and SoundFiles index match, in the order of kSlots.
  for (int row = 0; row < kRows; ++row) sxdtxt[row]->setText(ctx_.env.SoundFiles[row]);
}

void KSET03::selectRow(int row) {
  selected_ = row;
  // For row 1 this shows "(大当音)".
  LB1->setText(u'(' + Lnm[row]->text() + u')');
  for (int i = 0; i < kRows; ++i)
    PaintBox(sxdtxt[i], i == row ? kSelectedRowColour : palette().color(QPalette::Window));
}

void KSET03::openVolumeControl() {
  // When the volume command cannot be started, the warning points the operator to the system's own
  // sound settings instead.
  if (starter_.start(ctx_.run.VolumeCommand)) return;
  ctx_.prompter.message(QStringLiteral("ﾎﾞﾘｭｰﾑの設定ができません！\n"
                                       "ｺﾝﾄﾛｰﾙﾊﾟﾈﾙのｻｳﾝﾄﾞ、ｵｰﾃﾞｨｵﾃﾞﾊﾞｲｽで\n"
                                       "ｼｽﾃﾑの音量を調節するで\n"
                                       "詳細設定で調節してください。"),
                        MessageIcon::Warning);
}

// The typed paths reach the environment here, inside the commit step. This dialog also gives
// RegisterSettings its own success text and caption.
void KSET03::registerSettings() {
  const bool saved = RegisterSettings(
      ctx_.prompter,
      [this] {
        for (int row = 0; row < kRows; ++row) ctx_.env.SoundFiles[row] = sxdtxt[row]->text();
        if (session_.commitEnvironment()) return true;
        // The save has said what went wrong, with the file, folder and cause;
        // a second box would only blur it. The shared settings are unchanged.
        reject();
        return false;
      },
      QStringLiteral("登録しました。"), QStringLiteral("確認"));
  // After a failed commit the dialog has already been rejected, so only success reaches accept.
  if (saved) accept();
}
