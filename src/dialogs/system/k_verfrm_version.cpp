/*
 * Builds the version dialog from fixed-position labels, two etched separator lines and two
 * read-only text fields, with an OK button that closes it. The fields' contents come from
 * VersionGreetingLines, which names the program folder, and VersionNoticeLines, so both texts can
 * be produced apart from the dialog. The helpers here make the fonts, labels, lines and fields in
 * one style; the dialog keeps pointers to all of them.
 */
#include "dialogs/system/k_verfrm_version.h"

#include "core/program_icon.h"
#include "dialogs/common/dialog_style.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Fractional point sizes such as 10.5 are kept; bold is optional and off by default.
QFont VersionFont(const QString& family, double points, bool bold = false) {
  QFont font(family);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QLabel* MakeText(const QString& text, const QFont& font, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  return label;
}

// A sunken horizontal frame line used as a separator between the heading and each text field.
QFrame* MakeEtchedLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// The lines are joined with newlines into one read-only text that wraps at the field's width.
QPlainTextEdit* MakeTextField(const QStringList& lines, QWidget* parent) {
  auto* field = new QPlainTextEdit(parent);
  field->setReadOnly(true);
  field->setFont(VersionFont(QStringLiteral("ＭＳ ゴシック"), 9.75));
  field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  field->setPlainText(lines.join(u'\n'));
  return field;
}

}  // namespace

// Each line begins with a space to match the notes; the folder is shown with the platform's own
// separators.
QStringList VersionGreetingLines(const QString& programFolder) {
  return {QStringLiteral(" ぽむりか４をご利用いただき、ありがとうございます。"), QString(),
          QStringLiteral(" 設定（KANKYOU.REC）、抽選データ（KAKURITU.REC）と"),
          QStringLiteral(" 抽選ログ（pomulog.dat）は、このフォルダーにあります："),
          u' ' + QDir::toNativeSeparators(programFolder)};
}

// The empty strings become blank lines between the notes.
QStringList VersionNoticeLines() {
  return {QStringLiteral(" ◇ ソフトウェア使用の注意 ◇ "),
          QString(),
          QStringLiteral(" 1. 抽選の結果は画面が回り始める前に決まり、"
                         "抽選データに保存されます。途中で電源が切れても、"
                         "次の起動で続きから抽選できます。"),
          QString(),
          QStringLiteral(" 2. 設定の変更は「登録」で保存したときに有効になります。"),
          QString(),
          QStringLiteral(" 3. 本番の前に、抽選データと抽選ログのフォルダーを"
                         "別の場所にコピーしておくと安心です。"),
          QString(),
          QStringLiteral(" 4. 「設定初期化」を実行すると、次回の起動時に設定と抽選データが"
                         "出荷時に戻り、抽選ログは消去されます。")};
}

K_VERFRM::K_VERFRM(const ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("バージョン表示"), QSize(523, 449), parent) {
  const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
  Image1 = new QLabel(this);
  // The icon is looked up through the program folder and drawn at 48 pixels to fill its label.
  Image1->setPixmap(ProgramIcon(ctx.programFolder).pixmap(48, 48));
  Place(Image1, 24, 20, 48, 48);
  Label1 = MakeText(QStringLiteral("電子くじ引きソフト"), VersionFont(gothic, 10.5, true), this);
  Place(Label1, 96, 14, 200, 20);
  LB1 = MakeText(QStringLiteral("ぽむりか４"), VersionFont(gothic, 24, true), this);
  Place(LB1, 96, 34, 220, 44);
  Label3 = MakeText(QStringLiteral("バージョン　6.11"), VersionFont(gothic, 10.5), this);
  Place(Label3, 336, 24, 170, 20);
  Label2 = MakeText(QStringLiteral("Last Update 2015/11/21"), VersionFont(gothic, 10.5), this);
  Place(Label2, 336, 48, 170, 20);
  Label4 = MakeText(QStringLiteral("© ぽむりか制作室"), VersionFont(gothic, 9), this);
  Place(Label4, 96, 84, 300, 18);

  Line1 = MakeEtchedLine(this);
  Place(Line1, 16, 110, 491, 4);
  TXT1 = MakeTextField(VersionGreetingLines(ctx.programFolder), this);
  Place(TXT1, 16, 120, 491, 112);
  Line2 = MakeEtchedLine(this);
  Place(Line2, 16, 242, 491, 4);
  TXT2 = MakeTextField(VersionNoticeLines(), this);
  // The vertical bar stays shown even when the notes fit.
  TXT2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Place(TXT2, 16, 252, 491, 136);

  CmdOk = MakeButton(QStringLiteral("ＯＫ"), this);
  Place(CmdOk, 211, 400, 101, 36);
  onClick(CmdOk, [this] { accept(); });
  previewKeys();
}
