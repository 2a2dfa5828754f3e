#include "dialogs/system/ctsset1_customisation.h"

#include "core/kmenu_menu_table.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/storable_text.h"
#include "dialogs/system/ctsset2_password_setting.h"
#include "dialogs/system/customise_password.h"
#include "engine/data_files.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// By MenuHidden index, each naming the menu and the entry that index hides in
// the menu table (kmenu_menu_table.cpp). No box pulls another along: hiding a
// drawing screen leaves its settings menu as the operator set it.
constexpr const char* kHiddenEntryCaptions[kMenuHiddenCount] = {
    "プレイ－抽選１",
    "プレイ－抽選２",
    "プレイ－抽選３",
    "プレイ－抽選４",
    "プレイ－抽選５",
    "プレイ－抽選６",
    "プレイ－抽選７",
    "プレイ－当選状況",
    "共通－種類",
    "共通－本数",
    "共通－動作",
    "共通－サウンド",
    "特殊－シュミレーション",
    "特殊－ログ",
    "特殊－ディスプレイ",
    "特殊－起動",
    "特殊－設定初期化",
    "設定１",
    "設定２",
    "設定３",
    "設定４",
    "設定５",
    "設定６",
    "設定７",
    "ヘルプ－ヘルプ",
    "ヘルプ－バージョン表示",
};

constexpr int kRowsPerColumn = 12;
constexpr int kTitleMaxLength = 64;

const QString kNextStart = QStringLiteral("\n次回の起動から有効になります。");
const QString kConfirmTitle = QStringLiteral("確認");

}  // namespace

QString HiddenEntryCaption(int index) {
  if (index < 0 || index >= kMenuHiddenCount) return {};
  return QString::fromUtf8(kHiddenEntryCaptions[index]);
}

CTSSET1::CTSSET1(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("ツール　システムのカスタマイズ"), QSize(649, 519), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  Label1 = new QLabel(QStringLiteral("使用メニューの設定"), this);
  Label1->setFont(BoxFont());
  Place(Label1, 16, 10, 240, 22);
  for (int i = 0; i < kMenuHiddenCount; ++i) {
    CK1[i] = new QCheckBox(HiddenEntryCaption(i), this);
    CK1[i]->setFont(BoxFont());
    CK1[i]->setToolTip(QStringLiteral("チェックしたメニューを表示しません。"));
    Place(CK1[i], 32 + 208 * (i / kRowsPerColumn), 40 + 32 * (i % kRowsPerColumn), 200, 24);
  }
  Label2 = new QLabel(QStringLiteral("抽選表題"), this);
  Label2->setFont(BoxFont());
  Place(Label2, 16, 432, 80, 24);
  TXT1 = new QLineEdit(this);
  TXT1->setFont(BoxFont());
  TXT1->setMaxLength(kTitleMaxLength);
  TXT1->setToolTip(QStringLiteral("カスタマイズ中のメイン画面の表題です。"));
  Place(TXT1, 96, 430, 537, 26);

  CmdRm = MakeButton(QStringLiteral("解除(&R)"), this);
  Place(CmdRm, 317, 472, 100, 33);
  CmdClr = MakeButton(QStringLiteral("クリア(&C)"), this);
  Place(CmdClr, 425, 472, 100, 33);
  CmdUpd = MakeButton(QStringLiteral("設定(&U)"), this);
  CmdUpd->setToolTip(QStringLiteral("設定を登録します。"));
  Place(CmdUpd, 533, 472, 100, 33);

  onLeave(TXT1, [this] {
    if (AcceptStorableText(ctx_.prompter, TXT1->text())) {
      acceptedTitle_ = TXT1->text();
    } else {
      TXT1->setText(acceptedTitle_);
      TXT1->setFocus(Qt::OtherFocusReason);
    }
  });
  onClick(CmdUpd, [this] { setCustomisation(); });
  onClick(CmdRm, [this] { releaseCustomisation(); });
  onClick(CmdClr, [this] { clearCustomisation(); });
  previewKeys();
  load();
}

void CTSSET1::load() {
  // The customisation as the file holds it now.
  LoadEnvironment(ctx_);
  for (int i = 0; i < kMenuHiddenCount; ++i)
    CK1[i]->setChecked(ctx_.env.MenuHidden[static_cast<size_t>(i)] == 1);
  TXT1->setText(ctx_.env.CustomTitle);
  acceptedTitle_ = TXT1->text();
}

void CTSSET1::setCustomisation() {
  // The leave check has run before any button acts; a title that cannot be
  // stored never gets this far. Checked again for a text set otherwise.
  if (!AcceptStorableText(ctx_.prompter, TXT1->text())) {
    TXT1->setText(acceptedTitle_);
    return;
  }
  if (!ctx_.prompter.askYesNo(QStringLiteral("設定を登録しますか？"), MessageIcon::Information,
                              kConfirmTitle))
    return;
  CTSSET2 password(ctx_, this);
  password.exec();
  if (password.PasswordCancelled != 0) {
    ctx_.prompter.message(QStringLiteral("キャンセルされました！"), MessageIcon::Information);
    return;
  }
  EnvironmentData& e = ctx_.env;
  e.CustomiseOn = -1;
  for (int i = 0; i < kMenuHiddenCount; ++i)
    e.MenuHidden[static_cast<size_t>(i)] = CK1[i]->isChecked() ? 1 : 0;
  e.CustomTitle = TXT1->text();
  if (store(QStringLiteral("システムのカスタマイズが設定されました！"))) accept();
}

void CTSSET1::releaseCustomisation() {
  if (!ctx_.prompter.askYesNo(QStringLiteral("設定を解除しますか？"), MessageIcon::Information,
                              QStringLiteral("設定解除")))
    return;
  // The hidden entries, the title and the password stay for a later Set.
  ctx_.env.CustomiseOn = 0;
  if (store(QStringLiteral("システムのカスタマイズ設定を解除しました！"))) accept();
}

void CTSSET1::clearCustomisation() {
  if (!ctx_.prompter.askYesNo(QStringLiteral("設定をクリアしますか？"), MessageIcon::Information,
                              QStringLiteral("設定クリア")))
    return;
  EnvironmentData& e = ctx_.env;
  e.MenuHidden.fill(0);
  for (QCheckBox* box : CK1) box->setChecked(false);
  e.CustomTitle.clear();
  e.CustomisePassword.clear();
  TXT1->clear();
  acceptedTitle_.clear();
  e.CustomiseOn = 0;
  if (store(QStringLiteral("システムのカスタマイズ設定をクリアしました！"))) accept();
}

bool CTSSET1::store(const QString& what) {
  // A password still in the clear (an older or hand-written file) leaves
  // this dialog as its hash.
  const std::optional<QString> password = HashedStoredPassword(ctx_.env.CustomisePassword);
  if (!password) {
    ctx_.prompter.message(QStringLiteral("データが不正です。"), MessageIcon::Warning);
    return false;
  }
  ctx_.env.CustomisePassword = *password;
  if (!session_.commitEnvironment()) return false;
  ctx_.prompter.message(what + kNextStart, MessageIcon::Information, kConfirmTitle);
  return true;
}
