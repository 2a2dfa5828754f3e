// Names wherever a kind is shown: beside its number in 本数設定, after each
// result of the simulation's list, after each line of the log viewer, and in
// the log's export for people (a list and a totals sheet beside the log's CSV).
#include "dialogs/common/number_box.h"
#include "dialogs/configuration/kakuritu_ticket_counts.h"
#include "dialogs/tools/pmchk01_simulation.h"
#include "dialogs/tools/pmchk02_drawing_log.h"
#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/log_people_export.h"
#include "support/test_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <memory>

using namespace dialog_driver;

namespace {

const QString kNames[6] = {QStringLiteral("特賞　温泉旅行"), QStringLiteral("1等　お米5kg"),
                           QStringLiteral("2等　商品券"),    QStringLiteral("3等　お菓子"),
                           QStringLiteral("4等　タオル"),    QStringLiteral("参加賞")};

// Factory settings with the five named prizes and 参加賞, the factory stock,
// and logging on.
std::unique_ptr<TestProgram> NamedProgram() {
  auto program = std::make_unique<TestProgram>();
  ProgramContext& ctx = program->ctx;
  ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
  ApplyEnvironmentFactoryTail(ctx.env);
  for (int i = 0; i < 6; ++i) ctx.env.KindName[i] = kNames[i];
  ctx.env.LogOn = -1;
  SaveEnvironment(ctx);
  ctx.prob = FactoryProbabilityData();
  SaveProbabilityData(ctx);
  ctx.run.LogPath = program->path(kLogFileName);
  program->prompter.clear();
  return program;
}

const QByteArray kBom("\xEF\xBB\xBF");

}  // namespace

class KindNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void ticketCountsNameEachKind();
  void simulationListNamesEachResult();
  void logViewerNamesEachDraw();
  void exportForPeople();
  void exportForPeopleWithoutDrawsSaysSo();
};

void KindNamesTest::ticketCountsNameEachKind() {
  auto program = NamedProgram();
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  for (int row = 0; row < 12; ++row) {
    const QString name = row < 6 ? kNames[row] : QString();
    QCOMPARE(dialog.KindNames[row]->toolTip(), name);
    // Whole, or cut with "…" where the column ends.
    const QString shown = dialog.KindNames[row]->text();
    QVERIFY2(shown == name || (shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1))),
             qPrintable(shown));
    // The name stands left of the counts of its row.
    QVERIFY(dialog.KindNames[row]->geometry().right() < dialog.TX1[row]->x());
  }
}

void KindNamesTest::simulationListNamesEachResult() {
  auto program = NamedProgram();
  program->ctx.run.SimulationOn = -1;
  PMCHK01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  program->prompter.yesNoAnswers.push_back(true);
  QTest::mouseClick(dialog.CmdA, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.runGoing(), 60000);
  const QAbstractItemModel* list = dialog.List1->model();
  QCOMPARE(list->rowCount(), 79);
  for (int row = 0; row < list->rowCount(); ++row) {
    const QString shown = list->index(row, 0).data().toString();
    const int kind = shown.mid(7, 5).trimmed().toInt();  // the kind's number
    QVERIFY2(kind >= 1 && kind <= 6, qPrintable(shown));
    // The line as before, then the name in a column of its own.
    QCOMPARE(shown, dialog.lines()[row].leftJustified(30) + kNames[kind - 1]);
  }
}

void KindNamesTest::logViewerNamesEachDraw() {
  auto program = NamedProgram();
  for (const auto& [number, kind] : {std::pair{1, 3}, std::pair{2, 6}, std::pair{3, 1}})
    QVERIFY(WriteLogRecord(program->ctx, number, qint16(kind), 0));
  PMCHK02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.rowCount(), 3);
  QVERIFY(dialog.line(0).endsWith(QStringLiteral("  ") + kNames[2]));
  QVERIFY(dialog.line(1).endsWith(QStringLiteral("  ") + kNames[5]));
  QVERIFY(dialog.line(2).endsWith(QStringLiteral("  ") + kNames[0]));
}

// Beside the log's CSV, which keeps its format: a list with a header row, the
// kind's number and name, the time and the reach, and the totals of every
// kind, both in UTF-8 with a byte order mark.
void KindNamesTest::exportForPeople() {
  auto program = NamedProgram();
  program->ctx.prob.DrawnCount[2] = 1;  // the stock as the draws left it
  program->ctx.prob.DrawnCount[5] = 2;
  QVERIFY(WriteLogRecord(program->ctx, 1, 3, 2));
  QVERIFY(WriteLogRecord(program->ctx, 2, 6, 0));
  QVERIFY(WriteLogRecord(program->ctx, 3, 6, 0));
  const QByteArray log = program->readFile(kLogFileName);
  PMCHK02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  program->prompter.yesNoAnswers = {true};
  program->prompter.fileAnswers = {program->path(QStringLiteral("抽選結果"))};
  QTest::mouseClick(dialog.CmdPeople, Qt::LeftButton);

  const QString time = QString::fromLatin1(log.mid(8, 20)).trimmed();
  QCOMPARE(program->readFile(QStringLiteral("抽選結果.csv")),
           kBom + QStringLiteral("\"抽選番号\",\"種類\",\"景品\",\"日時\",\"リーチ\"\r\n"
                                 "\"1\",\"3\",\"2等　商品券\",\"%1\",\"R2\"\r\n"
                                 "\"2\",\"6\",\"参加賞\",\"%1\",\"\"\r\n"
                                 "\"3\",\"6\",\"参加賞\",\"%1\",\"\"\r\n")
                      .arg(time)
                      .toUtf8());
  const QByteArray totals = program->readFile(QStringLiteral("抽選結果_集計.csv"));
  QVERIFY(totals.startsWith(
      kBom + QStringLiteral("\"種類\",\"景品\",\"ログの当選数\",\"本数\",\"当選\",\"残り\"\r\n"
                            "\"1\",\"特賞　温泉旅行\",\"0\",\"1\",\"0\",\"1\"\r\n")
                 .toUtf8()));
  QVERIFY(totals.contains(
      QStringLiteral("\"3\",\"2等　商品券\",\"1\",\"5\",\"1\",\"4\"\r\n").toUtf8()));
  QVERIFY(totals.endsWith(QStringLiteral("\"\",\"合計\",\"3\",\"79\",\"3\",\"76\"\r\n").toUtf8()));
  QCOMPARE(program->prompter.texts().last(),
           QStringLiteral("作成しました!\n一覧: %1\n集計: %2")
               .arg(QDir::toNativeSeparators(program->path(QStringLiteral("抽選結果.csv"))),
                    QDir::toNativeSeparators(program->path(QStringLiteral("抽選結果_集計.csv")))));
  // The log's own CSV is untouched by all this: still the five stored fields.
  QCOMPARE(LogCsv(log).left(9), QByteArray("\"1     \","));
}

void KindNamesTest::exportForPeopleWithoutDrawsSaysSo() {
  auto program = NamedProgram();
  PMCHK02 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  program->prompter.yesNoAnswers = {true};
  program->prompter.fileAnswers = {program->path(QStringLiteral("empty"))};
  QTest::mouseClick(dialog.CmdPeople, Qt::LeftButton);
  QCOMPARE(program->prompter.texts().last(), QStringLiteral("データがありません！"));
  QVERIFY(!QFile::exists(program->path(QStringLiteral("empty.csv"))));
}

QTEST_MAIN(KindNamesTest)
#include "kind_names_test.moc"
