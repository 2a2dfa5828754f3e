// "バージョン表示": the version texts, where the data live, no address of
// anybody, and ＯＫ closes it.
#include "dialogs/system/k_verfrm_version.h"
#include "../dialog_driver.h"
#include "support/test_program.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace dialog_driver;

class KVerfrmTest : public QObject {
  Q_OBJECT
 private slots:
  void showsTheVersionAndTheDataFolder();
};

// TestProgram provides a temporary program folder. The greeting must name that folder in native
// form, with backslashes on Windows.
void KVerfrmTest::showsTheVersionAndTheDataFolder() {
  TestProgram program;
  K_VERFRM dialog(program.ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("バージョン表示"));
  QCOMPARE(dialog.Label1->text(), QStringLiteral("電子くじ引きソフト"));
  QCOMPARE(dialog.LB1->text(), QStringLiteral("ぽむりか４"));
  QVERIFY(dialog.LB1->font().bold());
  QCOMPARE(dialog.Label3->text(), QStringLiteral("バージョン　6.11"));
  QCOMPARE(dialog.Label2->text(), QStringLiteral("Last Update 2015/11/21"));
  QVERIFY(!dialog.Image1->pixmap().isNull());

  const QString greeting = dialog.TXT1->toPlainText();
  QVERIFY(
      greeting.startsWith(QStringLiteral(" ぽむりか４をご利用いただき、ありがとうございます。\n")));
  QVERIFY(greeting.contains(QDir::toNativeSeparators(program.folder.path())));
  const QString notice = dialog.TXT2->toPlainText();
  QVERIFY(notice.startsWith(QStringLiteral(" ◇ ソフトウェア使用の注意 ◇ ")));
  // Nothing that sends the reader to somebody's site or mailbox.
  for (const QString& text : {greeting, notice, dialog.Label4->text()}) {
    QVERIFY2(!text.contains(u'@') && !text.contains(QStringLiteral("http")) &&
                 !text.contains(QStringLiteral("www")),
             qPrintable(text));
  }
  QVERIFY(dialog.TXT1->isReadOnly() && dialog.TXT2->isReadOnly());

  QTest::mouseClick(dialog.CmdOk, Qt::LeftButton);
  QVERIFY(!dialog.isVisible());
  // ＯＫ accepts the dialog rather than rejecting it.
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // The dialog raises no prompter message at any point.
  QVERIFY(program.prompter.calls.isEmpty());
  // Nothing is written into the program folder.
  QCOMPARE(QDir(program.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(KVerfrmTest)
#include "k_verfrm_version_test.moc"
