// The real player: whatever the file and whatever the machine, a command
// returns at once and says nothing; on a machine with sound, WAV and MIDI
// play to their end, the end is reported and they play again.
#include "screens/qt_sound_player.h"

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
    QVERIFY(dir.isValid());
    write("tone.wav", ToneWav());
    write("note.mid", NoteMidi());
    write("broken.wav", QByteArray("RIFF not really a sound").repeated(20));
  }

  void commandsReturnAtOnceWhateverTheFile_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"tone.wav", "note.mid", "broken.wav", "missing.wav", ""})
      QTest::newRow(name) << name;
  }

  void commandsReturnAtOnceWhateverTheFile() {
    QFETCH(QString, name);
    const QString file = name.isEmpty() ? QString() : dir.filePath(name);
    QtSoundPlayer player;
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
    QtSoundPlayer player;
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
  void write(const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir dir;
};

QTEST_MAIN(QtSoundPlayerTest)
#include "qt_sound_player_test.moc"
