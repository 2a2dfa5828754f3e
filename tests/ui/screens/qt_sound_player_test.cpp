// The real player, made by the sound module as the program makes it:
// whatever the file and whatever the machine, a command returns at once and
// says nothing, and so does the silent player of a missing or broken module;
// on a machine with sound, WAV and MIDI play to their end, the end is
// reported and they play again. The module is found beside the executable
// and where the package installs it. GStreamer is kept off JACK and OpenAL
// unless the operator ranked them.
#include "screens/sound_module.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {

QByteArray Le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

QByteArray Le16(quint16 v) {
  QByteArray b(2, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

// 0.2 s of a 440 Hz tone, 8 kHz mono 16-bit.
QByteArray ToneWav() {
  QByteArray samples;
  for (int i = 0; i < 1600; ++i)
    samples += Le16(
        static_cast<quint16>(static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / 8000.0))));
  return "RIFF" + Le32(36 + samples.size()) + "WAVEfmt " + Le32(16) + Le16(1) + Le16(1) +
         Le32(8000) + Le32(16000) + Le16(2) + Le16(16) + "data" + Le32(samples.size()) + samples;
}

// One quarter note of middle C.
QByteArray NoteMidi() {
  const QByteArray track("\x00\x90\x3C\x64\x60\x80\x3C\x00\x00\xFF\x2F\x00", 12);
  return QByteArray("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14) + "MTrk" +
         QByteArray("\x00\x00\x00", 3) + char(track.size()) + track;
}

}  // namespace

class QtSoundPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // As the program does before anything loads GStreamer.
    ChooseAudioOutput();
    QVERIFY(dir.isValid());
    write("tone.wav", ToneWav());
    write("note.mid", NoteMidi());
    write("broken.wav", QByteArray("RIFF not really a sound").repeated(20));
    write("pomurika_sound.so", QByteArray("not a shared library"));
  }

  void findsTheModuleBesideTheProgramOrInstalled_data() {
    QTest::addColumn<QString>("besideProgram");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("found");
    const QString beside = QStringLiteral("bin/pomurika_sound.so");
    const QString installed =
        QStringLiteral("bin/" POMU_INSTALLED_SOUND_FROM_BIN "/pomurika_sound.so");
    QTest::newRow("beside the program") << beside << QString() << beside;
    QTest::newRow("installed") << QString() << installed << installed;
    QTest::newRow("both: the one beside") << beside << installed << beside;
    QTest::newRow("neither") << QString() << QString() << QString();
  }

  void findsTheModuleBesideTheProgramOrInstalled() {
    QFETCH(QString, besideProgram);
    QFETCH(QString, installed);
    QFETCH(QString, found);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
    for (const QString& module : {besideProgram, installed}) {
      if (module.isEmpty()) continue;
      const QString path = QDir::cleanPath(root.filePath(module));
      QVERIFY(QDir().mkpath(QFileInfo(path).path()));
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(FindSoundModule(root.filePath(QStringLiteral("bin"))),
             found.isEmpty() ? QString() : QDir::cleanPath(root.filePath(found)));
  }

  void keepsOffJackUnlessTheOperatorRanksIt_data() {
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("chosen");
    const QByteArray ours =
        "openalsink:NONE,jackaudiosink:NONE,jackaudiosrc:NONE,"
        "jackdeviceprovider:NONE";
    QTest::newRow("nothing given") << QByteArray() << ours;
    QTest::newRow("other ranks kept")
        << QByteArray("vaapidecodebin:NONE") << "vaapidecodebin:NONE," + ours;
    QTest::newRow("the operator's JACK sink")
        << QByteArray("jackaudiosink:PRIMARY+20")
        << QByteArray(
               "jackaudiosink:PRIMARY+20,openalsink:NONE,jackaudiosrc:NONE,"
               "jackdeviceprovider:NONE");
    QTest::newRow("all ranked by the operator")
        << QByteArray("openalsink:MAX, jackaudiosink:MAX,jackaudiosrc:MAX,jackdeviceprovider:MAX")
        << QByteArray("openalsink:MAX, jackaudiosink:MAX,jackaudiosrc:MAX,jackdeviceprovider:MAX");
  }

  void keepsOffJackUnlessTheOperatorRanksIt() {
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, chosen);
    const QByteArray before = qgetenv("GST_PLUGIN_FEATURE_RANK");
    qputenv("GST_PLUGIN_FEATURE_RANK", given);
    ChooseAudioOutput();
    const QByteArray after = qgetenv("GST_PLUGIN_FEATURE_RANK");
    qputenv("GST_PLUGIN_FEATURE_RANK", before);
    QCOMPARE(after, chosen);
  }

  void commandsReturnAtOnceWhateverTheFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("module");
    for (const char* module : {"built", "missing", "broken"}) {
      for (const char* name : {"tone.wav", "note.mid", "broken.wav", "missing.wav", ""})
        QTest::addRow("%s module, %s", module, *name ? name : "no file") << name << module;
    }
  }

  void commandsReturnAtOnceWhateverTheFile() {
    QFETCH(QString, name);
    QFETCH(QString, module);
    const QString file = name.isEmpty() ? QString() : dir.filePath(name);
    const QString modulePath = module == "built"     ? builtModule()
                               : module == "missing" ? dir.filePath("no_such_module.so")
                                                     : dir.filePath("pomurika_sound.so");
    const std::unique_ptr<SoundPlayer> made = MakeSoundPlayer(modulePath);
    SoundPlayer& player = *made;
    player.open(file);
    QVERIFY(player.isOpen());
    QCOMPARE(player.fileName(), file);
    player.play();
    QTest::qWait(200);  // let the back end report whatever it finds
    player.play();      // again from the start, as a looping sound does
    player.close();
    QVERIFY(!player.isOpen());
    player.close();  // closing twice is harmless
  }

  void playsToTheEndAndReportsIt_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("WAV") << "tone.wav";
    QTest::newRow("MIDI") << "note.mid";
  }

  void playsToTheEndAndReportsIt() {
    QFETCH(QString, name);
    if (QMediaDevices::audioOutputs().isEmpty()) {
      // The test script starts a sound server: there, no output is a fault.
      if (qEnvironmentVariableIsSet("POMU_REQUIRE_AUDIO"))
        QFAIL("no audio output, although this run provides a sound server");
      QSKIP("no audio output on this machine");
    }
    const std::unique_ptr<SoundPlayer> made = MakeSoundPlayer(builtModule());
    SoundPlayer& player = *made;
    int ended = 0;
    // Played again from its end, as the start and reach sounds loop.
    player.setEndedHandler([&] {
      if (++ended == 1) player.play();
    });
    player.open(dir.filePath(name));
    player.play();
    QTRY_COMPARE_WITH_TIMEOUT(ended, 2, 15000);
  }

 private:
  // The module the build made beside the program.
  static QString builtModule() {
    const QString module = FindSoundModule(QStringLiteral(POMU_PROGRAM_DIR));
    if (module.isEmpty()) qFatal("the build made no sound module in %s", POMU_PROGRAM_DIR);
    return module;
  }

  void write(const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir dir;
};

QTEST_MAIN(QtSoundPlayerTest)
#include "qt_sound_player_test.moc"
