// Figures of the drum strips: building both strips from twelve pictures, and
// reading every cell back, each against the bare file work of the same bytes
// measured in the same run. One process per figure, so that its peak resident
// memory is its own. Run through strip_figures.sh.
//
//   strip_figures build|bare-write|read|bare-read <folder> <width> <height> <kinds>
#include "core/drum_strip.h"
#include "core/picture_files.h"
#include "engine/durable_file.h"
#include "engine/headless_prompter.h"
#include "engine/program_context.h"
#include "engine/random_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr StripDirection kDirections[2] = {StripDirection::Vertical, StripDirection::Horizontal};

long PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

QString PicturePath(const QString& folder, int kind) {
  return QDir(folder).filePath(QStringLiteral("kind%1.bmp").arg(kind));
}

void Build(const QString& folder, QSize cell, int kinds) {
  std::vector<std::unique_ptr<DrumStripWriter>> writers;
  std::vector<DrumStripJob> jobs;
  for (StripDirection direction : kDirections) {
    writers.push_back(std::make_unique<DrumStripWriter>(
        QDir(folder).filePath(DrumStripFileName(direction)), direction, cell, kinds + 2));
    if (!writers.back()->begin()) std::exit(1);
    jobs.push_back({writers.back().get(), direction});
  }
  PaintDrumStrips(jobs, cell, kinds, Qt::white,
                  [&](int kind) { return LoadPicture(PicturePath(folder, kind), cell); });
  for (size_t i = 0; i < jobs.size(); ++i)
    if (!jobs[i].written || !writers[i]->commit()) std::exit(1);
}

// The same bytes as Build writes, in 4 MB pieces, through the same durable
// replace: what the strips cost beyond painting and converting cells.
void BareWrite(const QString& folder, QSize cell, int kinds) {
  const QSize size = DrumStripSize(StripDirection::Vertical, cell, kinds + 2);
  const qint64 bytes = 54 + (qint64(size.width()) * 3 + 3) / 4 * 4 * size.height();
  const std::vector<char> piece(4 << 20, '\x55');
  for (int i = 0; i < 2; ++i) {
    DurableFileWriter writer(QDir(folder).filePath(QStringLiteral("bare%1.bin").arg(i)));
    if (!writer.begin()) std::exit(1);
    for (qint64 at = 0; at < bytes; at += qint64(piece.size()))
      if (!writer.writeAt(at, piece.data(), qMin<qint64>(piece.size(), bytes - at))) std::exit(1);
    if (!writer.finish()) std::exit(1);
  }
}

void Read(const QString& folder, QSize cell, int kinds) {
  HeadlessPrompter prompter;
  SystemClock clock;
  SeededRandomSource random(1);
  ProgramContext ctx(folder, prompter, clock, random);
  ctx.env.StartScreenWidth = cell.width();
  ctx.env.StartScreenHeight = cell.height();
  ctx.env.KindCount = static_cast<qint16>(kinds);
  for (StripDirection direction : kDirections) {
    QString problem;
    const auto cells = OpenDrumStrip(ctx, direction, &problem);
    if (!cells) std::exit(1);
    for (int i = 0; i < cells->cellCount(); ++i)
      if (cells->cell(i).isNull()) std::exit(1);
  }
}

// Reads both strip files through, 1 MB at a time: the bytes Read reads.
void BareRead(const QString& folder, QSize, int) {
  std::vector<char> piece(1 << 20);
  for (StripDirection direction : kDirections) {
    const int fd =
        ::open(QFile::encodeName(QDir(folder).filePath(DrumStripFileName(direction))), O_RDONLY);
    if (fd < 0) std::exit(1);
    while (::read(fd, piece.data(), piece.size()) > 0) {
    }
    ::close(fd);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc < 6) return 2;
  const QByteArray mode = argv[1];
  const QString folder = QString::fromLocal8Bit(argv[2]);
  const QSize cell(atoi(argv[3]), atoi(argv[4]));
  const int kinds = atoi(argv[5]);
  if (mode == "pictures") {
    for (int kind = 0; kind < kinds; ++kind) {
      QImage picture(320, 320, QImage::Format_RGB32);
      picture.fill(QColor::fromHsv(kind * 30, 200, 200));
      picture.save(PicturePath(folder, kind), "BMP");
    }
    return 0;
  }
  const auto run = mode == "build"        ? Build
                   : mode == "bare-write" ? BareWrite
                   : mode == "read"       ? Read
                                          : BareRead;
  QElapsedTimer timer;
  timer.start();
  run(folder, cell, kinds);
  std::printf("%s %lld ms, peak %ld MB\n", mode.constData(),
              static_cast<long long>(timer.elapsed()), PeakResidentMegabytes());
  return 0;
}
