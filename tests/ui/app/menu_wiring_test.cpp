// Every entry of the main window's menu, opened through the program's own
// wiring: each one opens a window of the class it is meant to, no entry is
// left unwired, and none is wired twice.
#include "app/menu_wiring.h"
#include "core/help/program_help.h"
#include "core/kmenu_main_window.h"
#include "core/kmenu_menu_table.h"
#include "engine/data_files.h"
#include "support/test_program.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

class MenuWiringTest : public QObject {
  Q_OBJECT

 private slots:
  void everyEntryOpensItsWindow();
};

namespace {

// The window each entry opens, by its form name.
const QMap<QString, QString> kExpected = {
    {KmenuEntry::Screen1, "POMU_M1"},       {KmenuEntry::Screen2, "POMU_M2"},
    {KmenuEntry::Screen3, "POMU_M3"},       {KmenuEntry::Screen4, "POMU_M4"},
    {KmenuEntry::Screen5, "POMU_M5"},       {KmenuEntry::Screen6, "POMU_M6"},
    {KmenuEntry::Screen7, "POMU_M7"},       {KmenuEntry::StatusTable, "HITHYO"},
    {KmenuEntry::PrizeKinds, "KSET01"},     {KmenuEntry::TicketCounts, "KAKURITU"},
    {KmenuEntry::Behaviour, "KSET04"},      {KmenuEntry::Sounds, "KSET03"},
    {KmenuEntry::Simulation, "PMCHK01"},    {KmenuEntry::DrawingLog, "PMCHK02"},
    {KmenuEntry::DisplayMode, "KANPLAY"},   {KmenuEntry::StartScreen, "CTSSET7"},
    {KmenuEntry::Customisation, "CTSSET1"}, {KmenuEntry::FactorySettings, "KANSOK"},
    {KmenuEntry::Screen1Look, "KSET02"},    {KmenuEntry::Screen1Flash, "KSET05"},
    {KmenuEntry::Screen1Steps, "PMS15"},    {KmenuEntry::Screen2Boxes, "BSET02"},
    {KmenuEntry::Screen2Flash, "KSET33"},   {KmenuEntry::Screen2Steps, "PMS25"},
    {KmenuEntry::Screen3Text, "KSET32"},    {KmenuEntry::Screen3Pictures, "GMSET01"},
    {KmenuEntry::Screen3Flash, "KSET33"},   {KmenuEntry::Screen3Steps, "PMS25"},
    {KmenuEntry::Screen4Text, "KSET32"},    {KmenuEntry::Screen4Pictures, "GMSET02"},
    {KmenuEntry::Screen4Flash, "KSET35"},   {KmenuEntry::Screen4Steps, "PMS45"},
    {KmenuEntry::Screen5Text, "KSET32"},    {KmenuEntry::Screen5Pictures, "GMSET02"},
    {KmenuEntry::Screen5Flash, "KSET35"},   {KmenuEntry::Screen5Drum, "PMS55"},
    {KmenuEntry::Screen6Text, "KSET32"},    {KmenuEntry::Screen6Pictures, "GMSET02"},
    {KmenuEntry::Screen6Flash, "KSET35"},   {KmenuEntry::Screen6Drum, "PMS65"},
    {KmenuEntry::Screen7Drums, "PMS75"},    {KmenuEntry::Help, "HelpViewer"},
    {KmenuEntry::Version, "K_VERFRM"},      {KmenuEntry::SharedStock, "SSTOCK01"},
};

// A window by its form name, as the help key finds it.
QString FormName(const QWidget* window) {
  return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                        : window->objectName();
}

// Triggers the entry and gives the form names of the windows that appeared,
// each closed as soon as it is seen (modal ones from inside their own loop).
QStringList OpenAndClose(QAction* entry) {
  QList<QWidget*> upBefore;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) upBefore << window;
  QStringList seen;
  QList<QWidget*> closed;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible() || upBefore.contains(window) || closed.contains(window) ||
          qobject_cast<QMenu*>(window))
        continue;
      closed << window;
      seen << FormName(window);
      if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
      else
        window->close();
    }
  });
  poll.start();
  entry->trigger();
  // Windows that do not block the menu are up once the entry has run.
  QTest::qWait(50);
  poll.stop();
  return seen;
}

}  // namespace

void MenuWiringTest::everyEntryOpensItsWindow() {
  TestProgram program;
  ProgramContext& ctx = program.ctx;
  BuildDefaultEnvironment(ctx);
  BuildDefaultProbabilityData(ctx);
  // The strips are built below; the speed measurements of a first start are
  // not among the windows the menu opens.
  ctx.run.FollowUp = {};
  // The help pages and the default pictures and sounds of an installed program.
  for (const QString& name : QDir(POMU_PROGRAM_DIR).entryList(QDir::Files))
    QFile::copy(QDir(POMU_PROGRAM_DIR).filePath(name), program.path(name));
  QDir(program.folder.path()).mkdir("help");
  const QDir help(QDir(POMU_PROGRAM_DIR).filePath("help"));
  for (const QString& name : help.entryList(QDir::Files))
    QFile::copy(help.filePath(name), program.path("help/" + name));

  QTest::failOnWarning(QRegularExpression("wired twice|no menu entry"));
  WireProgramHooks(ctx);
  Kmenu menu(ctx);
  ProgramHelp programHelp(ctx);
  WireMenuEntries(ctx, menu, programHelp);
  // The strips screens 4 to 7 show, built as the first start builds them.
  ctx.env.PictureRebuild = -1;
  QVERIFY(ctx.hooks.rebuildDrumPictures());
  ctx.env.PictureRebuild = 0;
  QVERIFY(SaveEnvironment(ctx));
  menu.show();

  QSet<QString> entries;
  for (const KmenuMenuDef& def : KmenuMenus())
    for (const KmenuEntryDef& entry : def.entries)
      if (entry.caption && QLatin1String(entry.name) != QLatin1String(KmenuEntry::Quit))
        entries << QString::fromLatin1(entry.name);
  QCOMPARE(entries, QSet<QString>(kExpected.keyBegin(), kExpected.keyEnd()));

  for (const QString& name : entries) {
    auto* action = menu.findChild<QAction*>(name);
    QVERIFY2(action && action->isEnabled(), qPrintable(name + " is not wired"));
    program.prompter.clear();
    const QStringList seen = OpenAndClose(action);
    QVERIFY2(seen == QStringList{kExpected[name]},
             qPrintable(QStringLiteral("%1 opened [%2], said [%3]")
                            .arg(name, seen.join(", "), program.prompter.texts().join(" / "))));
  }
}

QTEST_MAIN(MenuWiringTest)
#include "menu_wiring_test.moc"
