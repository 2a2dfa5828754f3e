// What the program does at start so that it reads as a Japanese program: Qt's
// own button texts in Japanese and a Japanese face with a real bold weight
// behind the Windows font names the settings store.
#include "core/application.h"
#include "core/japanese_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

class JapaneseTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void messageBoxButtonsAreJapanese() {
    QVERIFY(InstallQtJapaneseTexts(*qApp));
    // The buttons the prompter's message boxes and questions show.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok |
                           QMessageBox::Cancel);
    const struct {
      QMessageBox::StandardButton button;
      QString text;
    } expected[] = {{QMessageBox::Yes, QStringLiteral("はい")},
                    {QMessageBox::No, QStringLiteral("いいえ")},
                    {QMessageBox::Ok, QStringLiteral("OK")},
                    {QMessageBox::Cancel, QStringLiteral("キャンセル")}};
    for (const auto& [button, text] : expected) {
      QString shown = box.button(button)->text();
      shown.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));  // the mnemonic
      QCOMPARE(shown, text);
    }
  }

  void storedFacesGetARealBoldWeight_data() {
    QTest::addColumn<QString>("stored");
    for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "MS PGothic", "MS Gothic"})
      QTest::newRow(face) << QString::fromUtf8(face);
  }

  void storedFacesGetARealBoldWeight() {
    QFETCH(QString, stored);
    InstallJapaneseFontSubstitutes();
    QFont font(stored, 48);
    font.setBold(true);
    const QString family = QFontInfo(font).family();
    // A face without a bold style is only thickened by Qt, which at title
    // sizes looks no different from regular.
    QVERIFY2(QFontDatabase::styles(family).contains(QStringLiteral("Bold")), qPrintable(family));
    QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese),
             qPrintable(family));
  }
};

QTEST_MAIN(JapaneseTextsTest)
#include "japanese_texts_test.moc"
