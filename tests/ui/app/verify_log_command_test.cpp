// "pomurika --verify-log FOLDER" run as the operator runs it: the built
// program, with no display at all, on folders whose log was written by the
// program and then left alone, touched, or kept without a chain.
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "support/test_program.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <functional>

class VerifyLogCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void reportsAndExitsByVerdict();
  void answersInJapaneseOutsideTheCLocale();
  void refusesACodeThatIsNotOne_data();
  void refusesACodeThatIsNotOne();
};

namespace {

struct CommandCase {
  const char* name;
  std::function<void(TestProgram&)> touch;  // after three draws were logged
  int exitCode;
  QByteArray output;  // the start of standard output
  // "--expect CODE", with the code noted after the three draws; empty: none.
  std::function<QString(const QString& noted)> expect = {};
};

// The log and chain as someone who holds the laptop could leave them: the
// last record and its chain line taken off, which verifies as OK.
void RemoveLastRecord(TestProgram& p) {
  QByteArray log = p.readFile(kLogFileName);
  log.chop(kLogRecordSize);
  p.writeFile(kLogFileName, log);
  QByteArray chain = p.readFile(kLogChainFileName);
  chain.chop(1);
  chain.truncate(chain.lastIndexOf('\n') + 1);
  p.writeFile(kLogChainFileName, chain);
}

// No display of any kind (the command must not need one), and the locale
// given: "C" for the English answers, another for Japanese.
QProcessEnvironment CommandEnvironment(const QString& lang) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES"})
    environment.remove(QString::fromLatin1(name));
  environment.insert(QStringLiteral("LANG"), lang);
  return environment;
}

}  // namespace

void VerifyLogCommandTest::reportsAndExitsByVerdict() {
  const CommandCase cases[] = {
      {"untouched", [](TestProgram&) {}, 0, "OK 3 records\n"},
      {"one byte changed",
       [](TestProgram& p) {
         QByteArray log = p.readFile(kLogFileName);
         log[kLogRecordSize + 9] = '3';
         p.writeFile(kLogFileName, log);
       },
       1, "MISMATCH record 2: "},
      {"no chain", [](TestProgram& p) { QVERIFY(QFile::remove(p.path(kLogChainFileName))); }, 2,
       "no chain: the log has 3 records"},
      {"a folder that is not there", [](TestProgram& p) { QVERIFY(p.folder.remove()); }, 2,
       "cannot verify: "},
      {"the code noted", [](TestProgram&) {}, 0, "OK 3 records, code ",
       [](const QString& noted) { return QStringLiteral("検証コード ") + noted.toUpper(); }},
      {"the last record taken off with its line", RemoveLastRecord, 1,
       "MISMATCH code: ", [](const QString& noted) { return noted; }},
      {"a record added after the code", [](TestProgram& p) { WriteLogRecord(p.ctx, 4, 1, 0); }, 1,
       "MISMATCH code: ", [](const QString& noted) { return noted; }},
      {"a changed record beside the code",
       [](TestProgram& p) {
         QByteArray log = p.readFile(kLogFileName);
         log[9] = '3';
         p.writeFile(kLogFileName, log);
       },
       1, "MISMATCH record 1: ", [](const QString& noted) { return noted; }},
      {"no chain beside the code",
       [](TestProgram& p) { QVERIFY(QFile::remove(p.path(kLogChainFileName))); }, 2,
       "no chain: ", [](const QString& noted) { return noted; }},
  };
  // Scripts read these lines under LANG=C: they stay as they are.
  const QProcessEnvironment environment = CommandEnvironment(QStringLiteral("C"));
  for (const CommandCase& c : cases) {
    TestProgram program;
    for (int n = 1; n <= 3; ++n) QVERIFY(WriteLogRecord(program.ctx, n, 2, 0));
    const QString noted = LogChainHeadCode(program.path(kLogFileName));
    QVERIFY(!noted.isEmpty());
    c.touch(program);

    QStringList arguments{QStringLiteral("--verify-log"), program.folder.path()};
    if (c.expect) arguments << QStringLiteral("--expect") << c.expect(noted);
    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral(POMU_PROGRAM_DIR "/pomurika"), arguments);
    QVERIFY2(command.waitForFinished(30000), c.name);
    QCOMPARE(command.exitStatus(), QProcess::NormalExit);
    const QByteArray output = command.readAllStandardOutput();
    QVERIFY2(output.startsWith(c.output), qPrintable(QString::fromUtf8(c.name + (": " + output))));
    QVERIFY2(output.endsWith('\n') && output.count('\n') == 1, output.constData());
    QVERIFY2(command.exitCode() == c.exitCode,
             qPrintable(QStringLiteral("%1: exit %2").arg(c.name).arg(command.exitCode())));
    QCOMPARE(command.readAllStandardError(), QByteArray());
  }
}

// Like the program's windows, the command answers in Japanese; LC_ALL=C
// overrides a Japanese LANG as the locale rules say.
void VerifyLogCommandTest::answersInJapaneseOutsideTheCLocale() {
  struct JapaneseCase {
    const char* name;
    QStringList extra;  // arguments after the folder
    bool removeChain;
    QString lcAll;  // empty: not set
    int exitCode;
    QByteArray output;  // the start of standard output
  };
  TestProgram program;
  for (int n = 1; n <= 3; ++n) QVERIFY(WriteLogRecord(program.ctx, n, 2, 0));
  const QString noted = LogChainHeadCode(program.path(kLogFileName));
  const JapaneseCase cases[] = {
      {"untouched", {}, false, {}, 0, QStringLiteral("OK 記録 3 件\n").toUtf8()},
      {"the code noted",
       {QStringLiteral("--expect"), noted},
       false,
       {},
       0,
       QStringLiteral("OK 記録 3 件、検証コード %1\n").arg(noted).toUtf8()},
      {"another code",
       {QStringLiteral("--expect"), QStringLiteral("00000000-3")},
       false,
       {},
       1,
       QStringLiteral("不一致 検証コード: ログのコードは %1 で、00000000-3 ではありません")
           .arg(noted)
           .toUtf8()},
      {"LC_ALL=C over a Japanese LANG", {}, false, QStringLiteral("C"), 0, "OK 3 records\n"},
      {"no chain",
       {},
       true,
       {},
       2,
       QStringLiteral("検証用の記録がありません: ログに記録が 3 件あり").toUtf8()},
  };
  for (const JapaneseCase& c : cases) {
    if (c.removeChain) QVERIFY(QFile::remove(program.path(kLogChainFileName)));
    QProcessEnvironment environment = CommandEnvironment(QStringLiteral("ja_JP.UTF-8"));
    if (!c.lcAll.isEmpty()) environment.insert(QStringLiteral("LC_ALL"), c.lcAll);
    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral(POMU_PROGRAM_DIR "/pomurika"),
                  QStringList{QStringLiteral("--verify-log"), program.folder.path()} + c.extra);
    QVERIFY2(command.waitForFinished(30000), c.name);
    const QByteArray output = command.readAllStandardOutput();
    QVERIFY2(output.startsWith(c.output), qPrintable(QString::fromUtf8(c.name + (": " + output))));
    QVERIFY2(command.exitCode() == c.exitCode,
             qPrintable(QStringLiteral("%1: exit %2").arg(c.name).arg(command.exitCode())));
  }
}

void VerifyLogCommandTest::refusesACodeThatIsNotOne_data() {
  QTest::addColumn<QString>("lang");
  QTest::addColumn<QStringList>("expect");
  QTest::addColumn<QStringList>("said");  // what standard error holds, in order
  QTest::newRow("no code") << "C" << QStringList{"--expect"} << QStringList{"usage: "};
  QTest::newRow("no code, Japanese")
      << "ja_JP.UTF-8" << QStringList{"--expect"} << QStringList{"使い方: "};
  QTest::newRow("too short") << "C" << QStringList{"--expect", "1a2b"}
                             << QStringList{"malformed code: 1a2b (a code is 8 hexadecimal"};
  QTest::newRow("not hexadecimal")
      << "C" << QStringList{"--expect", "zzzzzzzz-1"} << QStringList{"malformed code: zzzzzzzz-1"};
  QTest::newRow("a letter o for a zero")
      << "C" << QStringList{"--expect", "1a2b3c4o-120"}
      << QStringList{"malformed code: 1a2b3c4o-120", "the letter o stands where the digit 0"};
  QTest::newRow("a letter o for a zero, Japanese")
      << "ja_JP.UTF-8" << QStringList{"--expect", "1a2b3c4o-120"}
      << QStringList{"検証コード「1a2b3c4o-120」の形が正しくありません",
                     "英字の o のところは数字の 0 です"};
}

// A code that is not one is a mistake in the command, not a verdict on the
// log: exit 2, and it says which, naming a letter typed for a digit.
void VerifyLogCommandTest::refusesACodeThatIsNotOne() {
  QFETCH(QString, lang);
  QFETCH(QStringList, expect);
  QFETCH(QStringList, said);
  TestProgram program;
  QVERIFY(WriteLogRecord(program.ctx, 1, 2, 0));
  QProcess command;
  command.setProcessEnvironment(CommandEnvironment(lang));
  command.start(QStringLiteral(POMU_PROGRAM_DIR "/pomurika"),
                QStringList{QStringLiteral("--verify-log"), program.folder.path()} + expect);
  QVERIFY(command.waitForFinished(30000));
  QCOMPARE(command.exitCode(), 2);
  QCOMPARE(command.readAllStandardOutput(), QByteArray());
  const QString error = QString::fromUtf8(command.readAllStandardError());
  QVERIFY2(error.startsWith(said.first()), qPrintable(error));
  for (const QString& part : said) QVERIFY2(error.contains(part), qPrintable(error));
}

QTEST_GUILESS_MAIN(VerifyLogCommandTest)
#include "verify_log_command_test.moc"
