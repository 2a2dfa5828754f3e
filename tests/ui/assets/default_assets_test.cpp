// The program folder must hold every file the factory settings name, in a
// form the screens can use: sounds the player opens, loop sounds that come
// round without a click, pictures at the size the settings record, cursors
// with a transparent background.

#include "engine/environment_data.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace {

QString ProgramFolder() { return QStringLiteral(POMU_PROGRAM_DIR); }

EnvironmentData FactorySettings() {
  EnvironmentData e;
  ApplyEnvironmentFactoryValues(e, ProgramFolder());
  return e;
}

struct WavSound {
  quint16 format = 0;
  quint16 channels = 0;
  quint32 rate = 0;
  quint16 bits = 0;
  QList<qint16> samples;
};

// Walks the RIFF chunks; false for anything but a complete PCM file.
bool ReadWav(const QString& path, WavSound& wav, QString& why) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    why = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
    why = QStringLiteral("not a RIFF WAVE file");
    return false;
  }
  bool haveFormat = false;
  for (qsizetype at = 12; at + 8 <= bytes.size();) {
    const QByteArray id = bytes.mid(at, 4);
    const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
    const char* body = bytes.constData() + at + 8;
    if (at + 8 + qsizetype(size) > bytes.size()) {
      why = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
      return false;
    }
    if (id == "fmt " && size >= 16) {
      wav.format = qFromLittleEndian<quint16>(body);
      wav.channels = qFromLittleEndian<quint16>(body + 2);
      wav.rate = qFromLittleEndian<quint32>(body + 4);
      wav.bits = qFromLittleEndian<quint16>(body + 14);
      haveFormat = true;
    } else if (id == "data" && haveFormat && wav.bits == 16) {
      for (quint32 i = 0; i + 1 < size; i += 2)
        wav.samples.append(qFromLittleEndian<qint16>(body + i));
    }
    at += 8 + size + (size & 1);
  }
  if (!haveFormat || wav.samples.isEmpty()) {
    why = QStringLiteral("no format or no 16-bit samples");
    return false;
  }
  return true;
}

QImage Load(const QString& path) {
  QImageReader reader(path);
  QImage image = reader.read();
  if (image.isNull()) qWarning() << path << reader.errorString();
  return image;
}

}  // namespace

class DefaultAssetsTest : public QObject {
  Q_OBJECT

 private slots:
  void soundsArePcmOfTheRightLength_data() {
    const EnvironmentData e = FactorySettings();
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("shortest");
    QTest::addColumn<double>("longest");
    QTest::addColumn<bool>("loops");
    // Start and reach loop while the drum spins; the results play once.
    QTest::newRow("start") << e.SoundFiles[0] << 1.0 << 2.5 << true;
    QTest::newRow("bighit1") << e.SoundFiles[1] << 1.5 << 3.0 << false;
    QTest::newRow("hit1") << e.SoundFiles[2] << 0.5 << 1.5 << false;
    QTest::newRow("fail") << e.SoundFiles[3] << 0.5 << 1.5 << false;
    QTest::newRow("reach") << e.SoundFiles[4] << 1.0 << 2.5 << true;
  }
  void soundsArePcmOfTheRightLength() {
    QFETCH(QString, path);
    QFETCH(double, shortest);
    QFETCH(double, longest);
    QFETCH(bool, loops);
    WavSound wav;
    QString why;
    QVERIFY2(ReadWav(path, wav, why), qPrintable(path + QStringLiteral(": ") + why));
    QCOMPARE(wav.format, quint16(1));  // PCM: every player opens it
    QCOMPARE(wav.channels, quint16(1));
    QCOMPARE(wav.rate, quint32(22050));
    QVERIFY(QFileInfo(path).size() < 100 * 1024);
    const double seconds = double(wav.samples.size()) / wav.rate;
    QVERIFY2(seconds >= shortest && seconds <= longest, qPrintable(QString::number(seconds)));
    if (!loops) return;
    // Rewound at its end, a loop goes from its last sample straight to its
    // first. A click is a kink there: the second difference across the seam
    // stays within twice the largest one of the last 64 samples, or 256
    // (about -42 dB) where the sound ends near silence.
    const auto bend = [&](qsizetype i) {
      const qsizetype n = wav.samples.size();
      const auto at = [&](qsizetype k) { return int(wav.samples[(k % n + n) % n]); };
      return std::abs(at(i - 1) - 2 * at(i) + at(i + 1));
    };
    const qsizetype n = wav.samples.size();
    int tail = 0;
    for (qsizetype i = n - 64; i < n - 1; ++i) tail = std::max(tail, bend(i));
    const int seam = std::max(bend(n - 1), bend(n));
    QVERIFY2(seam <= std::max(2 * tail, 256),
             qPrintable(QStringLiteral("seam %1, end %2").arg(seam).arg(tail)));
  }

  void kindPicturesLoadAtTheRecordedSize() {
    const EnvironmentData e = FactorySettings();
    QSet<QByteArray> seen;
    for (int i = 0; i < 7; ++i) {
      const struct {
        QString path;
        int width, height;
      } pictures[] = {
          {e.Screen3Picture[i], e.Screen3PicWidthPx[i], e.Screen3PicHeightPx[i]},
          {e.DrumPicture[i], e.DrumPicWidthPx[i], e.DrumPicHeightPx[i]},
      };
      for (const auto& picture : pictures) {
        const QImage image = Load(picture.path);
        QVERIFY2(!image.isNull(), qPrintable(picture.path));
        QCOMPARE(image.size(), QSize(picture.width, picture.height));
        // Fourteen different pictures: a kind never shows another's face.
        const QByteArray hash = QCryptographicHash::hash(
            QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha256);
        QVERIFY2(!seen.contains(hash), qPrintable(picture.path + QStringLiteral(" repeats")));
        seen.insert(hash);
      }
    }
  }

  void cursorsAreTransparentAroundTheMark_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("go") << QStringLiteral("go.ico");
    QTest::newRow("stop") << QStringLiteral("stop.ico");
  }
  void cursorsAreTransparentAroundTheMark() {
    QFETCH(QString, name);
    const QImage image = Load(QDir(ProgramFolder()).filePath(name));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
      QCOMPARE(qAlpha(image.pixel(corner)), 0);
    QCOMPARE(qAlpha(image.pixel(16, 16)), 255);
  }

  void programIconAndBackdropHaveTheirSizes() {
    QImageReader icon(QDir(ProgramFolder()).filePath(QStringLiteral("pomurika.ico")));
    QSet<int> sizes;
    for (int i = 0; i < icon.imageCount(); ++i) {
      QVERIFY(icon.jumpToImage(i));
      const QImage image = icon.read();
      QVERIFY(!image.isNull());
      QCOMPARE(image.width(), image.height());
      sizes.insert(image.width());
    }
    QCOMPARE(sizes, (QSet<int>{16, 32, 48}));
    QCOMPARE(Load(QDir(ProgramFolder()).filePath(QStringLiteral("pomurika.png"))).size(),
             QSize(256, 256));
    QCOMPARE(Load(QDir(ProgramFolder()).filePath(QStringLiteral("kmenu_back.png"))).size(),
             QSize(731, 110));
  }
};

QTEST_GUILESS_MAIN(DefaultAssetsTest)
#include "default_assets_test.moc"
