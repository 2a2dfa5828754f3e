// Where a copy keeps its data: beside itself when it has a folder of its own,
// in the user's data location (seeded with the defaults, never over the
// user's own files) when it is installed or may not write its folder.
#include "core/platform/data_folder.h"

#include "core/kmenu_main_window.h"
#include "core/kmenu_start_up.h"
#include "core/platform/single_copy_lock.h"
#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "support/fake_platform.h"
#include "support/scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral("/opt/event/pomurika");
const QString kShare = QStringLiteral("/usr/share/pomurika");
const QString kUser = QStringLiteral("/home/op/.local/share/pomurika");

void Write(const QString& path, const QByteArray& bytes) {
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file below folder, as paths relative to it.
QStringList FilesBelow(const QString& folder) {
  QStringList names;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
  names.sort();
  return names;
}

}  // namespace

class DataFolderTest : public QObject {
  Q_OBJECT
 private slots:
  void choice_data();
  void choice();
  void seedingCopiesTheDefaultsAndKeepsTheUsersFiles();
  void installedCopyStartsWithItsDataInTheUserLocation();
  void readOnlyCopyCarriesItsDataOver();
};

void DataFolderTest::choice_data() {
  QTest::addColumn<bool>("writable");
  QTest::addColumn<QString>("installedAssets");
  QTest::addColumn<QString>("userData");
  QTest::addColumn<QString>("dataFolder");
  QTest::addColumn<QString>("seedFrom");

  QTest::newRow("own writable folder keeps everything beside itself")
      << true << QString() << kUser << kProgram << QString();
  QTest::newRow("own read-only folder moves to the user, seeded from itself")
      << false << QString() << kUser << kUser << kProgram;
  QTest::newRow("installed copy uses the user's folder, seeded from the install")
      << false << kShare << kUser << kUser << kShare;
  QTest::newRow("installed copy run by root still leaves the install alone")
      << true << kShare << kUser << kUser << kShare;
  QTest::newRow("no user location: the program folder, read-only as it is")
      << false << kShare << QString() << kProgram << QString();
}

void DataFolderTest::choice() {
  QFETCH(bool, writable);
  QFETCH(QString, installedAssets);
  QFETCH(QString, userData);
  QFETCH(QString, dataFolder);
  QFETCH(QString, seedFrom);
  const DataFolderChoice chosen = ChooseDataFolder({kProgram, writable, installedAssets, userData});
  QCOMPARE(chosen.dataFolder, dataFolder);
  QCOMPARE(chosen.seedFrom, seedFrom);
}

void DataFolderTest::seedingCopiesTheDefaultsAndKeepsTheUsersFiles() {
  QTemporaryDir source;
  QTemporaryDir target;
  const QDir from(source.path());
  const QDir to(target.path());
  for (const char* name :
       {"start.wav", "w1.gif", "go.ico", "pomurika.png", "help/index.html", "help/help.css"})
    Write(from.filePath(QString::fromLatin1(name)), QByteArray("default ") + name);
  // Beside the executable of a read-only copy: its data and the program
  // itself are no defaults.
  Write(from.filePath(kEnvironmentFileName), "settings of the medium");
  Write(from.filePath(kLogFileName), "log of the medium");
  Write(from.filePath("pomurika"), "executable");
  QVERIFY(QFile::setPermissions(from.filePath("go.ico"), QFile::ReadOwner | QFile::ReadGroup));
  // What the user already has stays as it is: a changed sound, a changed
  // help page, and a link the seed must not write through.
  Write(to.filePath("start.wav"), "my own start sound");
  Write(to.filePath("help/index.html"), "my notes");
  QVERIFY(QFile::link(to.filePath("elsewhere.gif"), to.filePath("w1.gif")));

  QCOMPARE(SeedDataFolder(source.path(), target.path()), QStringList());

  QCOMPARE(FilesBelow(target.path()), QStringList({"go.ico", "help/help.css", "help/index.html",
                                                   "pomurika.png", "start.wav", "w1.gif"}));
  QCOMPARE(Read(to.filePath("start.wav")), QByteArray("my own start sound"));
  QCOMPARE(Read(to.filePath("help/index.html")), QByteArray("my notes"));
  QCOMPARE(Read(to.filePath("go.ico")), QByteArray("default go.ico"));
  QCOMPARE(Read(to.filePath("help/help.css")), QByteArray("default help/help.css"));
  QVERIFY(QFileInfo(to.filePath("w1.gif")).isSymLink());
  QVERIFY(!QFile::exists(to.filePath("elsewhere.gif")));
  // The user may change a seeded default, even one that was read-only where
  // it came from.
  QVERIFY(QFile::permissions(to.filePath("go.ico")) & QFile::WriteOwner);

  // A later start puts back only what went missing.
  QVERIFY(QFile::remove(to.filePath("go.ico")));
  Write(to.filePath("pomurika.png"), "my icon");
  QCOMPARE(SeedDataFolder(source.path(), target.path()), QStringList());
  QCOMPARE(Read(to.filePath("go.ico")), QByteArray("default go.ico"));
  QCOMPARE(Read(to.filePath("pomurika.png")), QByteArray("my icon"));
}

void DataFolderTest::installedCopyStartsWithItsDataInTheUserLocation() {
  // An install tree as the package lays it out, its defaults taken from the
  // build's program folder, and a user data location of the test's own.
  QTemporaryDir root;
  const QDir tree(root.path());
  const QString bin = tree.filePath("usr/bin");
  const QString share = tree.filePath("usr/share/pomurika");
  QVERIFY(QDir().mkpath(bin));
  QVERIFY(QDir().mkpath(share));
  QCOMPARE(SeedDataFolder(QStringLiteral(POMU_PROGRAM_DIR), share), QStringList());
  qputenv("XDG_DATA_HOME", tree.filePath("home/.local/share").toLocal8Bit());
  QCoreApplication::setApplicationName(QStringLiteral("pomurika"));

  const QString folder = PrepareDataFolder(bin);
  QCOMPARE(folder, tree.filePath("home/.local/share/pomurika"));

  ScriptedPrompter prompter;
  SystemClock clock;
  SeededRandomSource random(1);
  ProgramContext ctx(folder, prompter, clock, random);
  ctx.hooks.screenSize = [] { return QSize(1024, 768); };
  FakeSystemQuery system;
  ProgramFolderLock lock(folder);
  std::unique_ptr<Kmenu> window = StartProgram(ctx, system, lock);
  QVERIFY2(window, qPrintable(prompter.texts().join(u'\n')));

  // The data files and the lock are in the user's folder, the install holds
  // only what was installed, and the factory settings name defaults that are
  // there to be played and shown.
  const QDir data(folder);
  for (const QString& name : {kEnvironmentFileName, kProbabilityFileName, kLockFileName})
    QVERIFY2(QFile::exists(data.filePath(name)), qPrintable(name));
  QCOMPARE(FilesBelow(bin), QStringList());
  QCOMPARE(ctx.env.SoundFiles[0], data.filePath("start.wav"));
  QVERIFY(QFile::exists(ctx.env.SoundFiles[0]));
  QVERIFY(QFile::exists(ctx.env.DrumPicture[0]));
  QVERIFY(QFile::exists(data.filePath("help/index.html")));
  QCOMPARE(Read(data.filePath("w1.gif")), Read(tree.filePath("usr/share/pomurika/w1.gif")));
}

// A copy whose folder cannot be written takes its settings, stock, log and
// chain, and its sharing settings with its join mark, along into the user's
// folder, never over what is already there, and the stock, log and chain
// only together. The message names both folders.
void DataFolderTest::readOnlyCopyCarriesItsDataOver() {
  QTemporaryDir program;
  QTemporaryDir user;
  const QDir from(program.path());
  const QDir to(user.path());
  const QStringList names = {kEnvironmentFileName,
                             kProbabilityFileName,
                             kLogFileName,
                             QStringLiteral("pomulog.chain"),
                             QStringLiteral("pomumonitor.ini"),
                             QStringLiteral("pomushared.ini"),
                             QStringLiteral("pomushared.mark")};
  for (const QString& name : names) Write(from.filePath(name), "program's " + name.toLatin1());

  // The user's folder already has its own log: the stock, log and chain stay
  // the user's; the settings and the display choice come over.
  Write(to.filePath(kLogFileName), "user's log");
  CarriedDataFiles first = CarryDataFiles(from.path(), to.path());
  first.carried.sort();
  QCOMPARE(first.carried,
           (QStringList{kEnvironmentFileName, QStringLiteral("pomumonitor.ini"),
                        QStringLiteral("pomushared.ini"), QStringLiteral("pomushared.mark")}));
  QCOMPARE(first.failed, QStringList());
  QCOMPARE(Read(to.filePath(kEnvironmentFileName)), QByteArray("program's KANKYOU.REC"));
  QCOMPARE(Read(to.filePath(kLogFileName)), QByteArray("user's log"));
  QCOMPARE(Read(to.filePath(kProbabilityFileName)), QByteArray("<missing>"));
  QCOMPARE(Read(to.filePath("pomulog.chain")), QByteArray("<missing>"));
  const QString text = DataFolderMovedText(from.path(), to.path(), first);
  QVERIFY(text.contains(from.path()) && text.contains(to.path()));
  QVERIFY(text.contains(QStringLiteral("引き継がなかった")));

  // With nothing of its own, all of it comes over, and nothing twice.
  QVERIFY(QFile::remove(to.filePath(kLogFileName)));
  const CarriedDataFiles second = CarryDataFiles(from.path(), to.path());
  QCOMPARE(second.carried.size(), 3);
  for (const QString& name : names)
    QCOMPARE(Read(to.filePath(name)), "program's " + name.toLatin1());
  QCOMPARE(CarryDataFiles(from.path(), to.path()).carried, QStringList());
  QCOMPARE(FilesBelow(to.path()).size(), names.size());  // no temporary file left
}

QTEST_MAIN(DataFolderTest)
#include "data_folder_test.moc"
