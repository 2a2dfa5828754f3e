// The customisation dialog, its password dialog and the password gate: the
// stored states, the password kept only as a hash, and the entries each box hides.
#include "core/kmenu_main_window.h"
#include "core/kmenu_menu_table.h"
#include "core/kmenu_start_up.h"
#include "dialogs/system/ctsset1_customisation.h"
#include "dialogs/system/ctsset2_password_setting.h"
#include "dialogs/system/ctsset3_password_check.h"
#include "dialogs/system/customise_password.h"
#include "dialogs/system/password_box.h"
#include "engine/data_files.h"
#include "support/factory_program.h"
#include "support/fake_platform.h"
#include "ui/dialogs/dialog_driver.h"

#include <sodium.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace dialog_driver;

namespace {

// Each message must match the prompter's recorded texts whole and in the order the dialogs raised
// them, so a change of one character in the program's wording fails every row that expects it.
const QString kAskRegister = QStringLiteral("設定を登録しますか？");
const QString kSetDone =
    QStringLiteral("システムのカスタマイズが設定されました！\n次回の起動から有効になります。");
const QString kCancelled = QStringLiteral("キャンセルされました！");
const QString kTooShort = QStringLiteral("4桁以上で設定してください!");
const QString kMismatch = QStringLiteral("確認ｺｰﾄﾞが一致しません！");
const QString kWrong = QStringLiteral("ﾊﾟｽﾜｰﾄﾞが違います!");

// A hash made by libsodium itself, not through the program's own routine.
QString SodiumHash(const QString& password) {
  // The minimum operation and memory limits keep each hash cheap to make in tests. On failure the
  // result is an empty string, which is then stored like the "" spec, meaning no password.
  const QByteArray bytes = password.toUtf8();
  // crypto_pwhash_str writes a NUL-terminated string into this buffer, and fromLatin1 reads it up
  // to that NUL.
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_MIN,
                        crypto_pwhash_MEMLIMIT_MIN) != 0)
    return {};
  return QString::fromLatin1(hash);
}

// The prefix check comes first, and && stops there, so a plain stored value or an empty one is
// never accepted. That is how the tests prove the file holds a hash and not the password itself.
bool SodiumAccepts(const QString& stored, const QString& password) {
  const QByteArray hash = stored.toLatin1();
  const QByteArray bytes = password.toUtf8();
  return stored.startsWith(QLatin1String("$argon2id$")) &&
         crypto_pwhash_str_verify(hash.constData(), bytes.constData(), bytes.size()) == 0;
}

// "hash:abcd" a hashed password, "plain:abcd" one in the clear, "" none.
QString StoredForm(const QString& spec) {
  // "hash:abcd" is cut to "abcd" and then hashed; "plain:plain1" is cut to "plain1" and stored as
  // it is. Any other spec, "" included, passes through unchanged.
  if (spec.startsWith(QLatin1String("hash:"))) return SodiumHash(spec.mid(5));
  if (spec.startsWith(QLatin1String("plain:"))) return spec.mid(6);
  return spec;
}

// A program whose settings file holds the given customisation.
std::unique_ptr<TestProgram> CustomisedProgram(qint16 on, const QString& password,
                                               const QList<int>& hidden = {},
                                               const QString& title = {}) {
  // The settings are written to the file, not only to ctx, so that tests comparing file bytes
  // start from a known state. The prompter is cleared so that texts() later holds only the
  // messages of the code under test.
  auto program = FactorySettingsProgram();
  EnvironmentData& e = program->ctx.env;
  e.CustomiseOn = on;
  e.CustomisePassword = password;
  e.CustomTitle = title;
  // Each index must be below kMenuHiddenCount; every entry not listed keeps its factory value.
  for (int i : hidden) e.MenuHidden[static_cast<size_t>(i)] = 1;
  SaveEnvironment(program->ctx);
  program->prompter.clear();
  return program;
}

// Runs act once a modal dialog of type T has come up (a nested exec()).
template <typename T>
void WhenShown(std::function<void(T&)> act) {
  // The timer lives on the heap because the caller returns at once and then blocks in an exec().
  // Every 10 ms it polls from inside that nested event loop, so WhenShown must be called before
  // the step that opens the dialog.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    // While another modal widget is on top, qobject_cast yields null and the poll simply waits,
    // which lets two handlers be queued for dialogs that open one after the other.
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    // Stopping before act runs matters because act may itself open nested modal loops, such as
    // prompter messages after OK. Without the stop, further timeouts there would run act a second
    // time.
    timer->stop();
    timer->deleteLater();
    act(*dialog);
  });
  timer->start();
}

// Types each "first|second" pair into the password dialog and presses OK,
// then ends it as finish says ("cancel", "close" or "" for nothing more). A
// dialog still open after that is closed, so that a failing test cannot hang.
void AnswerPasswordDialog(const QStringList& typed, const QString& finish, bool* leftOpen) {
  WhenShown<CTSSET2>([typed, finish, leftOpen](CTSSET2& dialog) {
    for (const QString& pair : typed) {
      // parts.value(i) gives an empty string for a missing half, so the pair "|" types nothing
      // into either box. Each box is cleared first so that a refused attempt's text does not carry
      // over.
      const QStringList parts = pair.split(QLatin1Char('|'));
      for (int i = 0; i < 2; ++i) {
        QLineEdit* box = i == 0 ? dialog.TXT1 : dialog.TXT2;
        box->clear();
        TypeInto(box, parts.value(i));
      }
      QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
      // A dialog that is no longer visible has accepted this pair; the remaining pairs and the
      // finish step are skipped.
      if (!dialog.isVisible()) return;
    }
    if (finish == QLatin1String("cancel")) {
      QTest::mouseClick(dialog.CmdCel, Qt::LeftButton);
    } else if (finish == QLatin1String("close")) {
      dialog.close();
    } else {
      *leftOpen = true;
      dialog.reject();
    }
  });
}

// The caption of a menu or entry without its access key, with half-width
// kana and full-width digits in their ordinary forms.
QString Plain(QString caption) {
  // For example "Save(&S)" becomes "Save". NFKC then maps half-width kana to full-width and
  // full-width digits to ASCII, so captions written in either form compare equal.
  caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  return caption.normalized(QString::NormalizationForm_KC);
}

}  // namespace

// Each private slot is one test; a slot ending in _data supplies rows to the slot of the same
// name, which reads them with QFETCH.
class CustomisationTest : public QObject {
  Q_OBJECT

 private slots:
  void passwordStates_data();
  void passwordStates();
  void releaseAndClear_data();
  void releaseAndClear();
  void eachBoxHidesTheEntryItNames();
  void titleThatCannotBeStoredIsRefused();
  void passwordCheck_data();
  void passwordCheck();
  void wrongAnswersInARowWait();
  void storedValueNoAnswerCanMatchIsToldOnce();
  void guardedMenuOpensWithThePassword();
  void customisationTakesEffectAtTheNextStart();
};

// stored goes through StoredForm; typed lists the box pairs tried in turn; finish says how the
// password dialog ends; said is every message in order; registered says whether the settings were
// saved and the dialog closed.
void CustomisationTest::passwordStates_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QStringList>("typed");
  QTest::addColumn<QString>("finish");
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<QString>("password");     // what the stored hash must accept
  QTest::addColumn<QString>("notPassword");  // what it must refuse
  QTest::addColumn<bool>("registered");

  QTest::newRow("set from nothing stored")
      << "" << QStringList{"abcd|abcd"} << "" << QStringList{kAskRegister, kSetDone} << "abcd"
      << "abce" << true;
  // The first pair, three characters long, draws kTooShort and leaves the dialog open. The second
  // pair, four characters counting the space and "!", is taken.
  QTest::newRow("three characters refused, four of any kind taken")
      << "" << QStringList{"abc|abc", "a b!|a b!"} << ""
      << QStringList{kAskRegister, kTooShort, kSetDone} << "a b!"
      << "abc" << true;
  // With nothing stored, empty boxes are not a way to keep a password, so they are refused as too
  // short.
  QTest::newRow("empty boxes with nothing stored are refused")
      << "" << QStringList{"|"} << "cancel" << QStringList{kAskRegister, kTooShort, kCancelled}
      << ""
      << "" << false;
  QTest::newRow("confirmation that differs")
      << "" << QStringList{"abcd|abce"} << "cancel"
      << QStringList{kAskRegister, kMismatch, kCancelled} << ""
      << "" << false;
  QTest::newRow("change") << "hash:abcd" << QStringList{"wxyz9|wxyz9"} << ""
                          << QStringList{kAskRegister, kSetDone} << "wxyz9"
                          << "abcd" << true;
  // With a hash stored, empty boxes keep that very hash; passwordStates checks that it is not made
  // again.
  QTest::newRow("empty boxes keep the stored password")
      << "hash:abcd" << QStringList{"|"} << "" << QStringList{kAskRegister, kSetDone} << "abcd"
      << "wxyz9" << true;
  QTest::newRow("plain password from an older file is stored as its hash")
      << "plain:plain1" << QStringList{"|"} << "" << QStringList{kAskRegister, kSetDone} << "plain1"
      << "plain" << true;
  // No pair is typed; closing the window must behave exactly like the cancel button.
  QTest::newRow("close box counts as cancel")
      << "hash:abcd" << QStringList{} << "close" << QStringList{kAskRegister, kCancelled} << ""
      << "" << false;
  QTest::newRow("close box after a refusal is a cancel too")
      << "hash:abcd" << QStringList{"ab|ab"} << "close"
      << QStringList{kAskRegister, kTooShort, kCancelled} << ""
      << "" << false;
}

void CustomisationTest::passwordStates() {
  QFETCH(QString, stored);
  QFETCH(QStringList, typed);
  QFETCH(QString, finish);
  QFETCH(QStringList, said);
  QFETCH(QString, password);
  QFETCH(QString, notPassword);
  QFETCH(bool, registered);
  // Customisation starts off (0), with entry 5 hidden and a title set, so the test can check that
  // saving carries both over next to the newly ticked box 9.
  auto program = CustomisedProgram(0, StoredForm(stored), {5}, QStringLiteral("春の抽選会"));
  const QByteArray fileBefore = program->readFile(kEnvironmentFileName);
  const EnvironmentData before = program->ctx.env;

  CTSSET1 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QVERIFY(dialog.CK1[5]->isChecked());
  dialog.CK1[9]->setChecked(true);
  bool leftOpen = false;
  // Queued before CmdUpd because that click opens the password dialog modally and blocks until it
  // ends.
  AnswerPasswordDialog(typed, finish, &leftOpen);
  // One Yes answers kAskRegister. In said that question comes before any password message, so it
  // is asked before the password dialog opens.
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpd, Qt::LeftButton);

  QVERIFY(!leftOpen);
  QCOMPARE(program->prompter.texts(), said);
  QCOMPARE(dialog.isVisible(), !registered);
  // A refused or cancelled update must leave the file byte for byte as it was, and the in-memory
  // password and switch unchanged.
  if (!registered) {
    QCOMPARE(program->readFile(kEnvironmentFileName), fileBefore);
    QCOMPARE(program->ctx.env.CustomisePassword, before.CustomisePassword);
    QCOMPARE(program->ctx.env.CustomiseOn, qint16(0));
    return;
  }
  const EnvironmentData saved = SavedEnvironment(*program);
  // -1 is the stored value for on. Entry 5 comes from the file and entry 9 from the tick, so both
  // old and new hidden flags are written.
  QCOMPARE(saved.CustomiseOn, qint16(-1));
  QCOMPARE(saved.MenuHidden[5], qint16(1));
  QCOMPARE(saved.MenuHidden[9], qint16(1));
  QCOMPARE(saved.CustomTitle, QStringLiteral("春の抽選会"));
  QVERIFY2(SodiumAccepts(saved.CustomisePassword, password), qPrintable(saved.CustomisePassword));
  QVERIFY(!SodiumAccepts(saved.CustomisePassword, notPassword));
  // The clear password must not appear anywhere in the file; in the plain row, "plain1" has to be
  // gone after saving.
  QVERIFY(!program->readFile(kEnvironmentFileName).contains(password.toUtf8()));
  QCOMPARE(program->ctx.env.CustomisePassword, saved.CustomisePassword);
  // A hash kept as it was is not made again.
  if (stored.startsWith(QLatin1String("hash:")) && typed == QStringList{"|"})
    QCOMPARE(saved.CustomisePassword, before.CustomisePassword);
}

// kept means that release left the hidden entries, the title and the password in place for a later
// set, while clear empties all three. A No answer leaves the file untouched.
void CustomisationTest::releaseAndClear_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("yes");
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<bool>("kept");  // hidden entries, title and password stay

  const QString release = QStringLiteral("設定を解除しますか？");
  const QString released =
      QStringLiteral("システムのカスタマイズ設定を解除しました！\n次回の起動から有効になります。");
  const QString clear = QStringLiteral("設定をクリアしますか？");
  const QString cleared = QStringLiteral(
      "システムのカスタマイズ設定をクリアしました！\n次回の起動から有効になります。");
  QTest::newRow("release keeps the settings for a later set")
      << "hash:abcd"
      << "CmdRm" << true << QStringList{release, released} << true;
  QTest::newRow("release stores a plain password as its hash")
      << "plain:abcd"
      << "CmdRm" << true << QStringList{release, released} << true;
  QTest::newRow("clear forgets everything")
      << "hash:abcd"
      << "CmdClr" << true << QStringList{clear, cleared} << false;
  QTest::newRow("release answered No") << "hash:abcd"
                                       << "CmdRm" << false << QStringList{release} << true;
  QTest::newRow("clear answered No") << "hash:abcd"
                                     << "CmdClr" << false << QStringList{clear} << true;
}

void CustomisationTest::releaseAndClear() {
  QFETCH(QString, stored);
  QFETCH(QString, button);
  QFETCH(bool, yes);
  QFETCH(QStringList, said);
  QFETCH(bool, kept);
  // Customisation starts on (-1) with entries 3 and 20 hidden, so the dialog's ticks and title can
  // be checked against the stored settings, with box 4 as the unticked control.
  auto program = CustomisedProgram(-1, StoredForm(stored), {3, 20}, QStringLiteral("秋祭り"));
  const QByteArray fileBefore = program->readFile(kEnvironmentFileName);
  CTSSET1 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.TXT1->text(), QStringLiteral("秋祭り"));
  QVERIFY(dialog.CK1[3]->isChecked() && dialog.CK1[20]->isChecked() && !dialog.CK1[4]->isChecked());

  // Only the one confirmation question is answered; neither release nor clear opens the password
  // dialog.
  program->prompter.yesNoAnswers = {yes};
  QTest::mouseClick(button == QLatin1String("CmdRm") ? dialog.CmdRm : dialog.CmdClr,
                    Qt::LeftButton);
  QCOMPARE(program->prompter.texts(), said);
  QCOMPARE(dialog.isVisible(), !yes);
  if (!yes) {
    QCOMPARE(program->readFile(kEnvironmentFileName), fileBefore);
    return;
  }
  const EnvironmentData saved = SavedEnvironment(*program);
  // Release and clear both turn customisation off, in the file and in memory alike.
  QCOMPARE(saved.CustomiseOn, qint16(0));
  QCOMPARE(program->ctx.env.CustomiseOn, qint16(0));
  QCOMPARE(saved.MenuHidden[3], qint16(kept ? 1 : 0));
  QCOMPARE(saved.MenuHidden[20], qint16(kept ? 1 : 0));
  QCOMPARE(saved.CustomTitle, kept ? QStringLiteral("秋祭り") : QString());
  // In the plain row the stored "abcd" was clear text, so this passing shows release wrote its
  // hash.
  if (kept)
    QVERIFY(SodiumAccepts(saved.CustomisePassword, QStringLiteral("abcd")));
  else
    QCOMPARE(saved.CustomisePassword, QString());
}

void CustomisationTest::eachBoxHidesTheEntryItNames() {
  // Each box, ticked alone, hides exactly the entries (or the menu) its
  // caption names, under the menu its caption names; no box ticks another.
  for (int index = 0; index < kMenuHiddenCount; ++index) {
    // A caption of the form "Group－Item" gives group "Group" and item "Item". A caption without
    // the full-width dash names a whole menu, so group stays empty and matches any menu title.
    const QString caption = HiddenEntryCaption(index);
    const QStringList parts = caption.split(QStringLiteral("－"));
    const QString item = Plain(parts.last());
    const QString group = parts.size() > 1 ? Plain(parts.first()) : QString();

    // With a hash stored, the pair "|" later keeps it, so the password step passes without
    // changing anything.
    auto program = CustomisedProgram(0, SodiumHash(QStringLiteral("abcd")));
    CTSSET1 dialog(program->ctx);
    QVERIFY(ShowActive(dialog));
    QCOMPARE(dialog.CK1[index]->text(), caption);
    dialog.CK1[index]->setChecked(true);
    bool leftOpen = false;
    AnswerPasswordDialog({"|"}, {}, &leftOpen);
    program->prompter.yesNoAnswers = {true};
    QTest::mouseClick(dialog.CmdUpd, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());

    const EnvironmentData saved = SavedEnvironment(*program);
    // Exactly one flag set, the one at index, shows that no box writes another box's slot.
    for (int other = 0; other < kMenuHiddenCount; ++other)
      QCOMPARE(saved.MenuHidden[static_cast<size_t>(other)], qint16(other == index ? 1 : 0));

    Kmenu window(program->ctx);
    // Called directly on a fresh window built from the same context, so that the saved flags are
    // seen on real menus within this test.
    window.ApplyCustomisation();
    QStringList hidden;
    for (const KmenuMenuDef& menuDef : KmenuMenus()) {
      QMenu* menu = window.menu(QString::fromLatin1(menuDef.name));
      // A hidden menu counts as one hidden item and its entries are not checked. In a visible
      // menu, each invisible entry must contain the item, and its menu title must contain the
      // group.
      if (!menu->menuAction()->isVisible()) {
        hidden << menu->title();
        QVERIFY2(Plain(menu->title()).contains(item), qPrintable(caption + " / " + menu->title()));
        continue;
      }
      for (const KmenuEntryDef& entryDef : menuDef.entries) {
        QAction* entry = window.entry(QString::fromLatin1(entryDef.name));
        // Separators carry no caption, so they are skipped whether they are visible or not.
        if (entry->isSeparator() || entry->isVisible()) continue;
        hidden << entry->text();
        QVERIFY2(Plain(entry->text()).contains(item), qPrintable(caption + " / " + entry->text()));
        QVERIFY2(Plain(menu->title()).contains(group), qPrintable(caption + " / " + menu->title()));
      }
    }
    // A box that hides nothing at all fails here, even when every name check above passed.
    QVERIFY2(!hidden.isEmpty(), qPrintable(caption));
  }
}

void CustomisationTest::titleThatCannotBeStoredIsRefused() {
  auto program = CustomisedProgram(0, {}, {}, QStringLiteral("抽選会"));
  CTSSET1 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // One key event carrying the whole character, as an input method sends it.
  dialog.TXT1->setFocus(Qt::TabFocusReason);
  // The emoji is a surrogate pair, two UTF-16 units, so sending it as one event keeps the box from
  // ever holding half of it.
  QTest::sendKeyEvent(QTest::Click, dialog.TXT1, Qt::Key_unknown, QStringLiteral("😀"),
                      Qt::NoModifier);
  QVERIFY(dialog.TXT1->text().contains(QStringLiteral("😀")));
  // Leaving the box is what sets off the check. The message names the character, and the box goes
  // back to the title it had before.
  MoveTo(dialog.CK1[0]);
  QCOMPARE(program->prompter.texts(),
           QStringList{QStringLiteral("「😀」は保存できない文字です。別の文字を使ってください。")});
  QCOMPARE(dialog.TXT1->text(), QStringLiteral("抽選会"));
  // The box takes no more than the title may hold.
  dialog.TXT1->setText(QString(200, QLatin1Char('x')));
  // setText is limited by the box's maximum length, so a result below 200 shows that a limit is
  // set; the exact limit is not pinned here.
  QVERIFY(dialog.TXT1->text().size() < 200);
}

// A hashed password is compared exactly, so case and full-width letters both count. A plain value
// must match in full, not as a prefix or with extra characters.
void CustomisationTest::passwordCheck_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("right");

  QTest::newRow("hash, right") << "hash:abcd"
                               << "abcd" << true;
  QTest::newRow("hash, wrong") << "hash:abcd"
                               << "abce" << false;
  QTest::newRow("hash, letter case counts") << "hash:Abcd"
                                            << "abcd" << false;
  QTest::newRow("hash, full-width differs") << "hash:abcd"
                                            << "ａｂｃｄ" << false;
  QTest::newRow("hash, Japanese password") << "hash:ぽむりか"
                                           << "ぽむりか" << true;
  QTest::newRow("plain from an older file, right") << "plain:plain1"
                                                   << "plain1" << true;
  QTest::newRow("plain, a beginning is not enough") << "plain:plain1"
                                                    << "plain" << false;
  QTest::newRow("plain, longer is wrong") << "plain:plain1"
                                          << "plain12" << false;
  // The file holds the Windows tilde; an input method may give the wave dash.
  QTest::newRow("plain, wave dash typed for the stored tilde")
      << "plain:a～b1" << QStringLiteral("a\u301Cb1") << true;
}

void CustomisationTest::passwordCheck() {
  QFETCH(QString, stored);
  QFETCH(QString, typed);
  QFETCH(bool, right);
  auto program = CustomisedProgram(-1, StoredForm(stored));
  PasswordTries tries;
  CTSSET3 dialog(program->ctx, tries);
  QVERIFY(ShowActive(dialog));
  // The first Return in the box only moves focus to OK; the second, sent to the focused button,
  // submits.
  TypeInto(dialog.TXT1, typed);
  QTest::keyClick(dialog.TXT1, Qt::Key_Return);  // Enter moves to OK
  QVERIFY(dialog.CmdOK->hasFocus());
  QTest::keyClick(dialog.CmdOK, Qt::Key_Return);
  // PasswordOk is -1 after a right answer and 0 after a wrong one. A wrong answer keeps the dialog
  // open with kWrong; a right one closes it without any message.
  QCOMPARE(program->ctx.run.PasswordOk, qint16(right ? -1 : 0));
  QCOMPARE(dialog.isVisible(), !right);
  QCOMPARE(program->prompter.texts(), right ? QStringList{} : QStringList{kWrong});
}

// Line 317 edited by hand into something no answer can match: the dialog says
// so and how to get out, once, instead of "ﾊﾟｽﾜｰﾄﾞが違います!" for ever.
void CustomisationTest::storedValueNoAnswerCanMatchIsToldOnce() {
  // A real hash, an empty value (no password) and a plain value are all usable; each broken value
  // below must be refused.
  const QString validHash = HashPassword(QStringLiteral("abcd"));
  QVERIFY(StoredPasswordUsable(validHash));
  QVERIFY(StoredPasswordUsable(QString()));
  QVERIFY(StoredPasswordUsable(QStringLiteral("plain1")));
  const QString broken[] = {
      validHash.left(validHash.size() / 2),                                    // cut short
      QString(validHash).replace(QStringLiteral("m="), QStringLiteral("x=")),  // parameters
      QStringLiteral("$argon2id$garbage"),
      QString(kPasswordMaxLength + 1, QLatin1Char('x')),  // longer than the box takes
      QStringLiteral("ab\tcd"),                           // a character no one can type
  };
  for (const QString& stored : broken) {
    QVERIFY2(!StoredPasswordUsable(stored), qPrintable(stored));
    auto program = CustomisedProgram(-1, stored);
    PasswordTries tries;
    CTSSET3 dialog(program->ctx, tries);
    QVERIFY(ShowActive(dialog));
    // Whatever is typed, the dialog must refuse it, close instead of waiting for another try, and
    // show exactly one message that names the reset entry and the program folder.
    TypeInto(dialog.TXT1, QStringLiteral("abcd"));
    QTest::keyClick(dialog.TXT1, Qt::Key_Return);
    QTest::keyClick(dialog.CmdOK, Qt::Key_Return);
    QCOMPARE(program->ctx.run.PasswordOk, qint16(0));
    QVERIFY(!dialog.isVisible());
    const QStringList texts = program->prompter.texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].startsWith(QStringLiteral("保存されているパスワードが壊れている")),
             qPrintable(texts[0]));
    QVERIFY(texts[0].contains(QStringLiteral("「設定初期化」")));
    QVERIFY(texts[0].contains(program->ctx.programFolder));
  }
}

void CustomisationTest::wrongAnswersInARowWait() {
  auto program = CustomisedProgram(-1, SodiumHash(QStringLiteral("abcd")));
  // One PasswordTries object is shared by both dialogs below, so the count of wrong answers
  // survives a reopen. The 3000 is the wait in milliseconds, as the message and the clock steps
  // show.
  PasswordTries tries(3000);
  // The box is cleared before each answer so that the answers do not run together.
  const auto answer = [&](CTSSET3& dialog, const QString& typed) {
    dialog.TXT1->clear();
    TypeInto(dialog.TXT1, typed);
    QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
  };
  {
    CTSSET3 dialog(program->ctx, tries);
    QVERIFY(ShowActive(dialog));
    answer(dialog, QStringLiteral("wrong1"));
    answer(dialog, QStringLiteral("wrong2"));
    QVERIFY(dialog.CmdOK->isEnabled());
    answer(dialog, QStringLiteral("wrong3"));
    // Only the third wrong answer in a row adds the wait line; the first two give plain kWrong.
    QCOMPARE(program->prompter.texts(),
             (QStringList{kWrong, kWrong,
                          kWrong + QStringLiteral("\n3秒たってから、もう一度入力してください。")}));
    QVERIFY(!dialog.CmdOK->isEnabled() && !dialog.TXT1->isEnabled());
    // The window keeps working while it waits: the cancel button still closes it.
    QVERIFY(dialog.CmdCel->isEnabled());
    QTest::mouseClick(dialog.CmdCel, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
  }
  // Opening the dialog again does not end the wait.
  CTSSET3 dialog(program->ctx, tries);
  QVERIFY(ShowActive(dialog));
  QVERIFY(!dialog.CmdOK->isEnabled());
  // The clock is moved by hand. qWait gives the dialog's event loop time to react, and at 2999 ms
  // the dialog is still locked.
  program->clock.advanceMilliseconds(2999);
  QTest::qWait(250);
  QVERIFY(!dialog.CmdOK->isEnabled());
  program->clock.advanceMilliseconds(1);
  // At exactly 3000 ms both controls come back; QTRY_VERIFY polls because they are re-enabled from
  // the event loop.
  QTRY_VERIFY(dialog.CmdOK->isEnabled() && dialog.TXT1->isEnabled());
  answer(dialog, QStringLiteral("abcd"));
  QCOMPARE(program->ctx.run.PasswordOk, qint16(-1));
  // A right answer starts the count again.
  QCOMPARE(tries.waitLeft(program->clock.milliseconds()), 0u);
}

// Each WhenShown is queued before trigger, because trigger blocks in the gate's exec(). The first
// answer, "abcx", is wrong, so its handler closes the still-open dialog and the entry action does
// not run. The second, "abcd", lets it run once.
void CustomisationTest::guardedMenuOpensWithThePassword() {
  // The menu's gate with the real dialogs: the customisation dialog opens
  // only after the right password.
  auto program = CustomisedProgram(-1, SodiumHash(QStringLiteral("abcd")));
  Kmenu window(program->ctx);
  PasswordTries tries;
  window.setPasswordDialog([&] { CTSSET3(program->ctx, tries, &window).exec(); });
  int opened = 0;
  window.setEntryAction(QStringLiteral("SP35"), [&] { ++opened; });
  for (const QString& typed : {QStringLiteral("abcx"), QStringLiteral("abcd")}) {
    WhenShown<CTSSET3>([typed](CTSSET3& dialog) {
      TypeInto(dialog.TXT1, typed);
      QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
      if (dialog.isVisible()) dialog.close();
    });
    window.entry(QStringLiteral("SP35"))->trigger();
  }
  // One opening and one kWrong in all: a wrong answer neither opens the customisation nor raises a
  // second message.
  QCOMPARE(opened, 1);
  QCOMPARE(program->prompter.texts(), QStringList{kWrong});
}

void CustomisationTest::customisationTakesEffectAtTheNextStart() {
  // As the operator does it: hide three entries, give a title and a
  // password, end, start again; then the entries are gone, the title is the
  // caption and the customisation asks for the password first.
  auto program = FactorySettingsProgram();
  ProgramContext& ctx = program->ctx;
  BuildDefaultProbabilityData(ctx);
  program->prompter.clear();
  FakeSystemQuery system;
  FakeSingleCopyLock lock;
  PasswordTries tries;
  const auto start = [&] {
    // Clearing the in-memory settings makes the settings file the only carrier from one start to
    // the next.
    ctx.env = EnvironmentData();  // nothing kept from the run before
    std::unique_ptr<Kmenu> menu = StartProgram(ctx, system, lock);
    // Wired as the program's composition root wires them.
    menu->setPasswordDialog(
        [&ctx, &tries, window = menu.get()] { CTSSET3(ctx, tries, window).exec(); });
    menu->setEntryAction(QStringLiteral("SP35"),
                         [&ctx, window = menu.get()] { CTSSET1(ctx, window).exec(); });
    return menu;
  };

  std::unique_ptr<Kmenu> first = start();
  QVERIFY(first->entry(QStringLiteral("F01"))->isVisible());
  bool leftOpen = false;
  // Only a CTSSET1 handler waits on this first start, where customisation is off, so SP35 is
  // expected to open the dialog without the gate.
  WhenShown<CTSSET1>([&](CTSSET1& dialog) {
    for (int index : {1, 7, 13}) dialog.CK1[index]->setChecked(true);
    dialog.TXT1->setText(QStringLiteral("秋祭り抽選会"));
    // Queued inside the act, because the password dialog opens only from the CmdUpd click that
    // follows.
    AnswerPasswordDialog({"pomu2026|pomu2026"}, {}, &leftOpen);
    program->prompter.yesNoAnswers = {true};
    QTest::mouseClick(dialog.CmdUpd, Qt::LeftButton);
    if (dialog.isVisible()) dialog.reject();
  });
  first->entry(QStringLiteral("SP35"))->trigger();
  QVERIFY(!leftOpen);
  // Nothing changes before the next start.
  QVERIFY(first->entry(QStringLiteral("F01"))->isVisible());
  QCOMPARE(first->windowTitle(), QStringLiteral("ぽむりか４"));
  // The first window is destroyed before the second start, so the two never share a menu.
  first.reset();

  program->prompter.clear();
  std::unique_ptr<Kmenu> second = start();
  QCOMPARE(second->windowTitle(), QStringLiteral("秋祭り抽選会"));
  // Boxes 1, 7 and 13 together hide these four entries, so a single box can hide more than one
  // entry.
  for (const char* name : {"F01", "F07", "F09", "SP20"})
    QVERIFY2(!second->entry(QString::fromLatin1(name))->isVisible(), name);
  for (const char* name : {"F08", "F30", "SP15", "SP25", "SP35"})
    QVERIFY2(second->entry(QString::fromLatin1(name))->isVisible(), name);

  bool customisationOpened = false;
  // Both handlers are queued before the trigger. The CTSSET1 handler keeps waiting while CTSSET3
  // is on top, and runs only after the right password lets the customisation dialog open.
  WhenShown<CTSSET3>([](CTSSET3& dialog) {
    TypeInto(dialog.TXT1, QStringLiteral("pomu2026"));
    QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
    if (dialog.isVisible()) dialog.reject();
  });
  WhenShown<CTSSET1>([&](CTSSET1& dialog) {
    customisationOpened = true;
    // Box 13 is ticked again from the settings file, after the in-memory settings were cleared.
    QVERIFY(dialog.CK1[13]->isChecked());
    dialog.reject();
  });
  second->entry(QStringLiteral("SP35"))->trigger();
  QVERIFY(customisationOpened);
  // No message at all: the right password draws no kWrong, and opening the dialog only to reject
  // it says nothing.
  QCOMPARE(program->prompter.texts(), QStringList{});
}

// QTEST_MAIN creates the QApplication the dialogs need and runs each private slot in turn. The moc
// include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(CustomisationTest)
#include "customisation_test.moc"
