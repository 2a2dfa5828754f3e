/*
 * Checks the text form of dialog numbers: FormatValue renders a double through a digit mask, while
 * NumberValue and CountValue read typed text back as a double and as an integer count. Both tests
 * are table-driven, with each row checked on its own.
 */
#include "dialogs/common/value_format.h"

#include <QTest>

class ValueFormatTest : public QObject {
  Q_OBJECT

 private slots:
  void masks_data();
  void masks();
  void typedNumbers_data();
  void typedNumbers();
};

void ValueFormatTest::masks_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("mask");
  QTest::addColumn<QString>("shown");
  // # places print no digit for zero, so 0 under ###### is empty, and 2.5 comes out as 3.
  QTest::newRow("###### 79") << 79.0 << "######"
                             << "79";
  QTest::newRow("###### 0 is empty") << 0.0 << "######"
                                     << "";
  QTest::newRow("###### rounds") << 2.5 << "######"
                                 << "3";
  QTest::newRow("###### negative") << -12.0 << "######"
                                   << "-12";
  QTest::newRow("#####0 0") << 0.0 << "#####0"
                            << "0";
  QTest::newRow("#####0 123456") << 123456.0 << "#####0"
                                 << "123456";
  QTest::newRow("0.00000 1/79") << 1.0 / 79 << "0.00000"
                                << "0.01266";
  QTest::newRow("0.00000 one") << 1.0 << "0.00000"
                               << "1.00000";
  QTest::newRow("0.00000 zero") << 0.0 << "0.00000"
                                << "0.00000";
  // -1e-9 rounds to zero at five places and is shown without a minus sign.
  QTest::newRow("0.00000 float noise below 0") << -1e-9 << "0.00000"
                                               << "0.00000";
  QTest::newRow("0.00000 negative") << -0.25 << "0.00000"
                                    << "-0.25000";
  // Sections separated by semicolons pick a mask by sign: positive values use the first, and the #
  // masks for zero and negative leave those empty.
  QTest::newRow("sections positive") << 0.3 << "0.00000;#;#"
                                     << "0.30000";
  QTest::newRow("sections zero") << 0.0 << "0.00000;#;#"
                                 << "";
  QTest::newRow("sections negative") << -0.3 << "0.00000;#;#"
                                     << "";
  QTest::newRow("# 0") << 0.0 << "#"
                       << "";
  QTest::newRow("# 17") << 17.0 << "#"
                        << "17";
  QTest::newRow("0 zero") << 0.0 << "0"
                          << "0";
  QTest::newRow("#.## trims") << 5.5 << "#.##"
                              << "5.5";
  // A # before the point prints no zero, so 0.5 shows as .5, and trailing # places drop their
  // zeros.
  QTest::newRow("#.## below one") << 0.5 << "#.##"
                                  << ".5";
  QTest::newRow("00 pads") << 7.0 << "00"
                           << "07";
}

void ValueFormatTest::masks() {
  QFETCH(double, value);
  QFETCH(QString, mask);
  QTEST(FormatValue(value, mask), "shown");
}

void ValueFormatTest::typedNumbers_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("count");
  QTest::newRow("empty") << "" << 0.0 << 0;
  QTest::newRow("digits") << "42" << 42.0 << 42;
  QTest::newRow("padded") << "    79" << 79.0 << 79;
  // CountValue rounds the number read: 0.3 gives 0 and .5 gives 1.
  QTest::newRow("decimal") << "0.30000" << 0.3 << 0;
  QTest::newRow("leading point") << ".5" << 0.5 << 1;
  // Reading stops at the first character that cannot continue a number, so 12abc gives 12 and the
  // bare e of 3e is ignored.
  QTest::newRow("trailing letters") << "12abc" << 12.0 << 12;
  QTest::newRow("letters") << "abc" << 0.0 << 0;
  QTest::newRow("sign") << "-3" << -3.0 << -3;
  QTest::newRow("point only") << "." << 0.0 << 0;
  QTest::newRow("exponent") << "1e2" << 100.0 << 100;
  QTest::newRow("dangling exponent") << "3e" << 3.0 << 3;
  QTest::newRow("full-width") << "１０" << 10.0 << 10;
  // A count beyond the int range is clamped to 2147483647, while NumberValue keeps the full value.
  QTest::newRow("huge count") << "99999999999" << 99999999999.0 << 2147483647;
}

void ValueFormatTest::typedNumbers() {
  QFETCH(QString, text);
  QFETCH(double, value);
  QCOMPARE(NumberValue(text), value);
  QTEST(int(CountValue(text)), "count");
}

QTEST_MAIN(ValueFormatTest)
#include "value_format_test.moc"
