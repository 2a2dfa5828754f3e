/*
 * Edits how many prize kinds are in use and, for each of twelve rows, a name, a class picked from
 * three items and two flags, against the records held by session_ until 登録. The constructor builds
 * two columns of six rows and wires them, and then load fills them from ctx_.env. Rows past the
 * typed kind count are disabled. Each box is checked when focus leaves it, and a refused value is
 * put back from rememberedText_, which the box saved when it got the focus. Registering refuses a
 * kind count that would hide stocked tickets, writes every row into ctx_.env and closes only if
 * session_.commitEnvironment succeeds.
 */
#include "dialogs/configuration/kset01_prize_kinds.h"

#include "core/waits.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/number_box.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/storable_text.h"
#include "dialogs/common/value_format.h"
#include "engine/data_files.h"
#include "engine/program_context.h"
#include "engine/record_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int kKindRows = 12;
// The smallest kind count accepted: leaving the count box or registering clamps a typed 1 or 2 up
// to 3.
constexpr int kFewestKinds = 3;
// The longest name a box takes: what the drawing screens are laid out for.
// A longer name already in the file is shown and kept whole, never cut.
constexpr int kNameLength = 8;
// Rows of the grid end here; the line that counts a name's characters follows.
constexpr int kRoomLineY = 272;
// The height the name-room line adds: the dialog's height, the message and the buttons below the
// grid all move down by this much.
constexpr int kBelowRoomLine = 24;

// The index of an item in this list is the number saved in KindClass (0-2), and a box whose text
// matches none of them is saved as 99. The list is built once, on the first call.
const QStringList& ClassItems() {
  static const QStringList items{QStringLiteral("大当"), QStringLiteral("小当"),
                                 QStringLiteral("ハズレ")};
  return items;
}

// Rows 0-5 form the left column and rows 6-11 the right one, 296 pixels across. For example, row 7
// sits at x offset 296 and y 80 + 32 × 1 = 112.
int ColumnX(int row) { return row < 6 ? 0 : 296; }
int KindRowY(int row) { return 80 + 32 * (row % 6); }

// "KANKYOU.REC" stores a name between double quotes, one value per line, with
// no escape: such a name would make the file unreadable.
bool NameFitsTheFile(const QString& name) {
  return !name.contains(u'"') && !name.contains(u'\n') && !name.contains(u'\r');
}

// "１等", "２等", ... "１２等": the kind's place in full-width digits.
QString DefaultKindName(int row) {
  QString name = ValueText(row + 1);
  // Each digit is moved by its distance from '0' into the full-width digit block that starts at
  // U+FF10, so row 11 turns "12" into "１２".
  for (QChar& c : name) c = QChar(c.unicode() - u'0' + 0xFF10);
  return name + QStringLiteral("等");
}

}  // namespace

// session_ is declared before ctx_, so it exists when ctx_ binds to its context. The controls must
// exist before they are connected, and load comes last so that its setText calls already reach the
// textChanged handlers.
KSET01::KSET01(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("共通設定　(種類と名称)"), QSize(600, 330 + kBelowRoomLine),
                     parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  buildControls();
  connectControls();
  previewKeys();
  load();
}

// Rounds up to the next of 4, 6, 9 or 12, so 5 kinds give 6 boxes and 10 kinds give 12. A result
// of 0 makes registerSettings keep the stored BoxCount.
int KSET01::BoxCountFor(int kindCount) {
  if (kindCount < 1 || kindCount > 12) return 0;
  if (kindCount <= 4) return 4;
  if (kindCount <= 6) return 6;
  if (kindCount <= 9) return 9;
  return 12;
}

void KSET01::buildControls() {
  DT = MakeCaptionBox(QStringLiteral("種類数"), this);
  Place(DT, 16, 16, 41, 24);
  TX1 = new NumberBox(this);
  TX1->setFont(BoxFont());
  TX1->setAlignment(Qt::AlignCenter);
  // Two digits are enough for the largest count, 12.
  TX1->setMaxLength(2);
  TX1->setTextMargins(0, 0, 0, 0);
  TX1->setToolTip(QStringLiteral("使用する当り（はずれを含む）の種類数です。"));
  Place(TX1, 64, 16, 25, 24);

  const QString headers[3] = {QStringLiteral("名称"), QStringLiteral("停止音"),
                              QStringLiteral("ﾌﾗｯｼｭ/ﾘｰﾁ")};
  const int headerX[3] = {64, 144, 216};
  // The three column heads are repeated over the right column, 296 pixels further on.
  for (int column = 0; column < 2; ++column)
    for (int h = 0; h < 3; ++h) {
      auto* header = new QLabel(headers[h], this);
      Place(header, headerX[h] + 296 * column, 56, h == 2 ? 80 : 72, 20);
    }
  for (int row = 0; row < kKindRows; ++row) buildRow(row);

  NameRoom = new QLabel(this);
  Place(NameRoom, 16, kRoomLineY, 568, 20);
  LBMSG = new QLabel(QStringLiteral("当り音は左から、大当、小当、はずれです。\n"
                                    "当り時に、ﾌﾗｯｼｭする、しないの設定ができます。"),
                     this);
  Place(LBMSG, 16, 280 + kBelowRoomLine, 317, 45);
  CmdUsl = MakeButton(QStringLiteral("既定値(&K)"), this);
  CmdUsl->setToolTip(QStringLiteral("順番に１等、２等、．．．にします。"));
  Place(CmdUsl, 392, 284 + kBelowRoomLine, 89, 33);
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 492, 284 + kBelowRoomLine, 89, 33);

  passFocusOn(DT, CmdUpdate);
  for (QLabel* label : DTB) passFocusOn(label, CmdUpdate);
}

void KSET01::buildRow(int row) {
  const int x = ColumnX(row);
  const int y = KindRowY(row);
  DTB[row] = MakeCaptionBox(QStringLiteral("№") + ValueText(row + 1), this);
  Place(DTB[row], 16 + x, y, 41, 24);
  TONM[row] = new QLineEdit(this);
  TONM[row]->setFont(BoxFont());
  TONM[row]->setToolTip(QStringLiteral("全角の２文字で入力してください。"));
  Place(TONM[row], 64 + x, y, 81, 24);
  CB1[row] = new QComboBox(this);
  // The box is editable, but typed text is never added as an item and nothing is completed.
  // leaveClass refuses any text that is not one of the three items.
  CB1[row]->setEditable(true);
  CB1[row]->setInsertPolicy(QComboBox::NoInsert);
  CB1[row]->setCompleter(nullptr);
  Place(CB1[row], 144 + x, y, 65, 24);
  CK1[row] = new QCheckBox(this);
  Place(CK1[row], 232 + x, y, 20, 24);
  CK2[row] = new QCheckBox(this);
  Place(CK2[row], 264 + x, y, 20, 24);
}

void KSET01::connectControls() {
  onEnterDownUp(
      TX1, [this]() -> QWidget* { return TONM[0]; }, nullptr);
  // On entry the box is rewritten as the number it parses to, so stray characters are gone before
  // editing starts.
  onFocusIn(TX1, [this] { TX1->setText(ValueText(CountValue(TX1->text()))); });
  onLeave(TX1, [this] { leaveKindCount(); });
  for (int row = 0; row < kKindRows; ++row) {
    onEnterDownUp(
        TONM[row], [this, row]() -> QWidget* { return CB1[row]; },
        [this, row]() -> QWidget* { return row > 0 ? static_cast<QWidget*>(CB1[row - 1]) : TX1; });
    // The text is saved for leaveName to restore, and the line under the grid starts showing this
    // row's character count.
    onFocusIn(TONM[row], [this, row] {
      rememberedText_ = TONM[row]->text();
      showNameRoom(row, false);
    });
    // textChanged fires for typing, pasting and input-method commits alike, so the length limit
    // catches all of them. It also fires for load's own setText.
    connect(TONM[row], &QLineEdit::textChanged, this,
            [this, row] { keepNameWithinItsLength(row); });
    onLeave(TONM[row], [this, row] { leaveName(row); });
    onEnter(CB1[row], [this, row]() -> QWidget* {
      // Enter after the last row in use goes to 登録. The min keeps row + 1 inside the arrays while
      // the count box still holds a number above 12. With 5 kinds typed, row 4 gives 5 >= 5 and
      // moves to CmdUpdate.
      const bool lastInUse = row + 1 >= std::min(typedKindCount(), kKindRows);
      return lastInUse ? static_cast<QWidget*>(CmdUpdate) : TONM[row + 1];
    });
    onFocusIn(CB1[row], [this, row] { rememberedText_ = CB1[row]->currentText(); });
    onLeave(CB1[row], [this, row] { leaveClass(row); });
  }
  onClick(CmdUsl, [this] { setDefaultNames(); });
  onRegister(CmdUpdate, [this] { registerSettings(); });
}

void KSET01::load() {
  const EnvironmentData& e = ctx_.env;
  // Every list gets its items and starts with no selection, so rows beyond the stored kind count
  // stay blank.
  for (QComboBox* list : CB1) {
    list->addItems(ClassItems());
    list->setCurrentIndex(-1);
  }
  // Kept so that refuseHiddenTickets lets the opening count through unchanged.
  openedKindCount_ = e.KindCount;
  TX1->setText(ValueText(e.KindCount));
  // The clamp keeps a negative or oversized count from the file inside the twelve rows.
  for (int row = 0; row < std::clamp<int>(e.KindCount, 0, kKindRows); ++row) {
    // namesBefore_ is set before setText, so the textChanged handler sees the stored length as
    // allowed and keeps a longer stored name whole.
    namesBefore_[row] = e.KindName[row];
    TONM[row]->setText(e.KindName[row]);
    CK1[row]->setChecked(e.KindFlash[row] != 0);
    CK2[row]->setChecked(e.KindReach[row] != 0);
    const int kindClass = e.KindClass[row];
    // A class outside 0-2, such as the 99 saved for no class, shows as no selection.
    CB1[row]->setCurrentIndex(kindClass >= 0 && kindClass <= 2 ? kindClass : -1);
  }
  EnableRows();
}

int KSET01::typedKindCount() const { return CountValue(TX1->text()); }

void KSET01::EnableRows() {
  const int inUse = typedKindCount();
  for (int row = 0; row < kKindRows; ++row) {
    const bool used = row < inUse;
    for (QWidget* control :
         std::initializer_list<QWidget*>{TONM[row], CB1[row], CK1[row], CK2[row]})
      control->setEnabled(used);
  }
}

// Fewer kinds than the stock holds tickets for would take those tickets out
// of the draw without a word: refused, and the stock is left as it is.
// Keeping the number the dialog opened with changes nothing and is not refused.
bool KSET01::refuseHiddenTickets(int kinds) {
  if (kinds == openedKindCount_ || FirstHiddenKindWithTickets(ctx_.prob, kinds) < 0) return false;
  ctx_.prompter.message(
      QStringLiteral("種類数を %1 にすると、次の種類の本数が抽選から外れます。\n%2\n"
                     "先に「本数設定」でその種類の本数を 0 にしてから、種類数を減らしてください。")
          .arg(kinds)
          .arg(HiddenTicketsText(ctx_.prob, ctx_.env, kinds)),
      MessageIcon::Warning);
  return true;
}

void KSET01::leaveKindCount() {
  // Out-of-range counts are pulled into 3-12: a typed 15 becomes 12 and a typed 1 becomes 3.
  int kinds = std::clamp(typedKindCount(), kFewestKinds, kKindRows);
  // A refused count falls back to the one last accepted, because ctx_.env.KindCount is updated on
  // every accepted leave below.
  if (refuseHiddenTickets(kinds)) kinds = ctx_.env.KindCount;
  TX1->setText(ValueText(kinds));
  // Only the session's record changes here. setDefaultNames reads this value to decide which rows
  // to blank.
  ctx_.env.KindCount = static_cast<qint16>(kinds);
  EnableRows();
}

bool KSET01::refuseBadName(int row) {
  const QString name = TONM[row]->text();
  // The quote and line-break check comes first, with its own message. AcceptStorableText then
  // judges the remaining characters and is given the prompter for its own message.
  if (!NameFitsTheFile(name)) {
    ctx_.prompter.message(
        QStringLiteral("名称に「\"」（ダブルクォーテーション）や改行は使えません！"),
        MessageIcon::Warning);
    return true;
  }
  return !AcceptStorableText(ctx_.prompter, name);
}

void KSET01::leaveName(int row) {
  if (refuseBadName(row)) {
    // The name the box held when it got the focus comes back, and the check is not repeated.
    TONM[row]->setText(rememberedText_);
    return;
  }
  // The box shows the name as the file will hold it (a wave dash typed on
  // Linux becomes the full-width tilde that Windows uses).
  const QString stored = MapToWindowsCharacters(TONM[row]->text());
  // setText is called only when the mapping changed something, so an unchanged name does not fire
  // textChanged again.
  if (stored != TONM[row]->text()) TONM[row]->setText(stored);
}

void KSET01::showNameRoom(int row, bool rejected) {
  // size() counts UTF-16 units, so a character outside the basic plane counts as two.
  const int used = int(TONM[row]->text().size());
  QString text = QStringLiteral("№%1 の名称　%2/%3文字").arg(row + 1).arg(used).arg(kNameLength);
  // A name over the limit can only be one loaded from the file, so it is explained rather than
  // reported as a rejection.
  if (used > kNameLength)
    text += QStringLiteral("（保存されている名称のまま。%1文字を超えています）").arg(kNameLength);
  else if (rejected)
    text += QStringLiteral("　%1文字までです。入りきらない文字は入っていません。").arg(kNameLength);
  else
    text += QStringLiteral("（あと%1文字）").arg(kNameLength - used);
  NameRoom->setText(text);
  QPalette look = NameRoom->palette();
  // Red marks either a rejected insertion or an over-long stored name; otherwise the dialog's own
  // text colour is put back.
  look.setColor(QPalette::WindowText, rejected || used > kNameLength
                                          ? QColor(Qt::red)
                                          : palette().color(QPalette::WindowText));
  NameRoom->setPalette(look);
}

// A name may not grow beyond the box's length, however it comes (keys, a
// paste, an input method's commit): what does not fit is taken out where it
// went in, and the line under the rows says so. A longer name loaded from the
// file stays whole and may be shortened.
void KSET01::keepNameWithinItsLength(int row) {
  QLineEdit* box = TONM[row];
  const QString text = box->text();
  // The allowance is the larger of 8 and the length of the text before this change. A stored
  // 10-character name may stay 10 long, but each shortening lowers the allowance.
  const qsizetype allowed = std::max<qsizetype>(kNameLength, namesBefore_[row].size());
  bool rejected = false;
  // Only growth past the allowance is cut, so deleting from an over-long name passes.
  if (text.size() > allowed && text.size() > namesBefore_[row].size()) {
    const qsizetype excess = text.size() - allowed;
    // The excess characters just before the caret, which are the ones last inserted, are removed.
    // For example, pasting "xy" after the A of "ABCDEFGH" gives "AxyBCDEFGH" with the caret at 3
    // and an excess of 2; left(1) + mid(3) restores "ABCDEFGH" with the caret at 1. The max keeps
    // cursor - excess from going negative.
    const int cursor = std::max<int>(box->cursorPosition(), int(excess));
    namesBefore_[row] = text.left(cursor - excess) + text.mid(cursor);
    // The signals are blocked so that setText does not re-enter this handler.
    const QSignalBlocker quiet(box);
    box->setText(namesBefore_[row]);
    box->setCursorPosition(int(cursor - excess));
    rejected = true;
  }
  namesBefore_[row] = box->text();
  // The line is left alone for changes made while the box has no focus, such as load's, unless
  // something was cut.
  if (box->hasFocus() || rejected) showNameRoom(row, rejected);
}

void KSET01::leaveClass(int row) {
  // Only an exact match with one of the three items passes.
  if (ClassItems().contains(CB1[row]->currentText())) return;
  ctx_.prompter.message(QStringLiteral("リストから選択してください！"), MessageIcon::Warning);
  // The remembered text goes back as a selection when it was an item. When it was not, it goes
  // back as edit text, which may be empty.
  const int remembered = static_cast<int>(ClassItems().indexOf(rememberedText_));
  CB1[row]->setCurrentIndex(remembered);
  if (remembered < 0) CB1[row]->setEditText(rememberedText_);
}

void KSET01::setDefaultNames() {
  if (!ctx_.prompter.askYesNo(QStringLiteral("表示を既定値にしますか？"), MessageIcon::None))
    return;
  for (int row = 0; row < kKindRows; ++row) TONM[row]->setText(DefaultKindName(row));
  // Rows at or past the kind count in the session record are blanked again, and the max guards
  // against a negative count.
  for (int row = std::max<int>(ctx_.env.KindCount, 0); row < kKindRows; ++row) TONM[row]->clear();
}

void KSET01::registerSettings() {
  // This check runs before the question, with the count clamped the same way leaving the box would
  // clamp it.
  if (refuseHiddenTickets(std::clamp(typedKindCount(), kFewestKinds, kKindRows))) return;
  const bool saved = RegisterSettings(ctx_.prompter, [this] {
    EnvironmentData& e = ctx_.env;
    const int kinds = typedKindCount();
    e.KindCount = static_cast<qint16>(kinds);
    // BoxCount is replaced only when the count maps to a box number; otherwise the stored value
    // stays.
    if (const int boxes = BoxCountFor(kinds); boxes != 0) e.BoxCount = static_cast<qint16>(boxes);
    // All twelve rows are written, including disabled ones.
    for (int row = 0; row < kKindRows; ++row) {
      e.KindName[row] = TONM[row]->text();
      e.KindFlash[row] = CK1[row]->isChecked() ? 1 : 0;
      e.KindReach[row] = CK2[row]->isChecked() ? 1 : 0;
      const qsizetype kindClass = ClassItems().indexOf(CB1[row]->currentText());
      e.KindClass[row] = static_cast<qint16>(kindClass < 0 ? 99 : kindClass);
    }
    // The lambda's result decides whether RegisterSettings reports success, and the dialog closes
    // only then.
    return session_.commitEnvironment();
  });
  if (saved) accept();
}
