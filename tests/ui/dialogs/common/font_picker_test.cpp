// The font button of the look dialogs, on the real font dialog: it opens on
// the stored font (the installed face that shows it, its weight and slant),
// and OK without a choice keeps the stored font as it was.
#include "dialogs/common/font_picker.h"
#include "core/japanese_fonts.h"
#include "core/qt_prompter.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>
#include <QtTest>

class FontPickerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontSubstitutes(); }
  void opensOnTheStoredFont_data();
  void opensOnTheStoredFont();
};

void FontPickerTest::opensOnTheStoredFont_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<int>("bold");
  QTest::addColumn<int>("italic");
  QTest::newRow("gothic, bold") << QStringLiteral("ＭＳ ゴシック") << -1 << 0;
  QTest::newRow("proportional gothic") << QStringLiteral("ＭＳ Ｐゴシック") << 0 << 0;
  QTest::newRow("installed face, bold italic") << QStringLiteral("DejaVu Sans") << -1 << -1;
  QTest::newRow("none stored yet") << QString() << 0 << 0;
}

void FontPickerTest::opensOnTheStoredFont() {
  QFETCH(QString, stored);
  QFETCH(int, bold);
  QFETCH(int, italic);
  QString name = stored;
  qint16 boldField = static_cast<qint16>(bold);
  qint16 italicField = static_cast<qint16>(italic);
  QtPrompter prompter;
  std::optional<QFont> shown;
  // The operator looks at the dialog and presses OK without choosing.
  QTimer poll;
  poll.setInterval(10);
  connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    shown = dialog->currentFont();
    dialog->accept();
  });
  poll.start();
  QVERIFY(ChooseStoredFont(prompter, {name, boldField, italicField}));
  QVERIFY(shown);
  const QString face = QFontInfo(QFont(stored.isEmpty() ? kDefaultFontName : stored)).family();
  QCOMPARE(shown->family(), face);
  QCOMPARE(shown->bold(), bold != 0);
  // A face without a slanted style cannot show one.
  const QStringList styles = QFontDatabase::styles(face);
  const bool slants = !styles.filter("Italic").isEmpty() || !styles.filter("Oblique").isEmpty();
  if (slants) QCOMPARE(shown->italic(), italic != 0);
  // Nothing chosen: the stored font stays (an empty face becomes the default
  // the preview already shows).
  QCOMPARE(name, stored.isEmpty() ? kDefaultFontName : stored);
  QCOMPARE(boldField, qint16(bold));
}

QTEST_MAIN(FontPickerTest)
#include "font_picker_test.moc"
