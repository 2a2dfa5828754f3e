/*
 * Makes or loads the picture of each prize kind and keeps track of whether the drum strips still
 * match the kinds. A made picture fills the whole image: a radial glow in the kind's colours, a
 * white frame, stars in the corners for class 0, and the name in one or two outlined lines sized
 * to fit. An operator's own file is decoded at the largest size with its own proportions. The
 * stamp text lists what the strips were built from, and a byte-for-byte comparison with a freshly
 * built stamp decides whether a rebuild runs through the context's hook.
 */
#include "core/kind_pictures.h"

#include "core/drum_strip.h"
#include "core/picture_files.h"
#include "engine/durable_file.h"
#include "engine/environment_data.h"
#include "engine/program_context.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// deep, light, ink, outline: red, blue, green, orange, purple, then more for
// kinds 6 to 12; a miss is grey wherever it stands.
constexpr KindColours kKindPalette[12] = {
    {0xffb0000a, 0xffff5a3c, 0xffffe640, 0xff3a0000},
    {0xff0a3cb4, 0xff4a9cff, 0xffffffff, 0xff001040},
    {0xff0a7a28, 0xff4ed060, 0xffffffff, 0xff002a0a},
    {0xffc85a00, 0xffffa830, 0xffffffff, 0xff401800},
    {0xff6a1aa0, 0xffb46ef0, 0xffffffff, 0xff200038},
    {0xffc0186a, 0xffff70b0, 0xffffffff, 0xff3c0020},
    {0xff00707a, 0xff30c8d0, 0xffffffff, 0xff002428},
    {0xff7a4a10, 0xffd09a50, 0xffffffff, 0xff281400},
    {0xff1a2a70, 0xff6070d0, 0xffffffff, 0xff080c28},
    {0xff5a6a00, 0xffb0c030, 0xffffffff, 0xff1c2000},
    {0xff900090, 0xffe060e0, 0xffffffff, 0xff300030},
    {0xff204060, 0xff7098c0, 0xffffffff, 0xff081420},
};
// Used both for a kind outside 0..kMaxKinds-1 and for a kind of class 2.
constexpr KindColours kMissColours{0xff50555c, 0xff9aa0a8, 0xffffffff, 0xff15181c};

// A name's lines: split at its first run of spaces (a rank and the prize,
// "2等　商品券3000円"), which lets both stand larger than one long line.
QStringList NameLines(const QString& name) {
  // Matches ASCII whitespace and the ideographic space U+3000. The expression is static, so it is
  // compiled once.
  static const QRegularExpression spaces(QStringLiteral("[\\s\\x{3000}]+"));
  const QString trimmed = name.trimmed();
  const QRegularExpressionMatch m = spaces.match(trimmed);
  if (!m.hasMatch()) return {trimmed};
  return {trimmed.left(m.capturedStart()), trimmed.mid(m.capturedEnd())};
}

// A five-pointed star of outer radius r centred at c.
QPainterPath Star(QPointF c, double r) {
  QPainterPath path;
  // Ten points, 36° apart, starting straight up at -π/2. Even points lie on radius r and odd
  // points on 0.42·r.
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 ? r * 0.42 : r;
    const double a = -M_PI / 2 + i * M_PI / 5;
    const QPointF p(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
    if (i == 0)
      path.moveTo(p);
    else
      path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

// The largest pixel size at which text fits width and height.
double FittingPixelSize(const QFont& base, const QString& text, double width, double height) {
  QFont font = base;
  // Measures once at 100 px and scales linearly. For a box of 250×80 at 100 px and room of 200×40,
  // the result is min(80, 50) = 50 px.
  font.setPixelSize(100);
  const QRectF box = QFontMetricsF(font).tightBoundingRect(text);
  // Text with no ink, such as an empty string, has no box, so the whole height is returned.
  if (box.width() <= 0 || box.height() <= 0) return height;
  return std::max(1.0, std::min(100.0 * width / box.width(), 100.0 * height / box.height()));
}

}  // namespace

bool IsMadeKindPicture(const QString& storedPath) {
  // A blank path counts as made, like the files the program comes with.
  if (storedPath.trimmed().isEmpty()) return true;
  static const QRegularExpression factory(QStringLiteral("^(sample|w)\\d+\\.gif$"),
                                          QRegularExpression::CaseInsensitiveOption);
  // Stored paths may come from Windows, with backslashes.
  QString name = storedPath;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // "C:\pics\W12.GIF" becomes "W12.GIF", which matches because the match ignores case.
  return factory.match(QFileInfo(name).fileName()).hasMatch();
}

KindColours KindPictureColours(const EnvironmentData& e, int kind) {
  // The range is checked before KindClass is indexed.
  if (kind < 0 || kind >= kMaxKinds) return kMissColours;
  if (e.KindClass[kind] == 2) return kMissColours;
  return kKindPalette[kind];
}

QImage MakeKindPicture(const EnvironmentData& e, int kind, QSize size) {
  // An empty size gives a null image; the isNull check covers an image that could not be
  // allocated.
  if (size.isEmpty()) return {};
  QImage picture(size, QImage::Format_RGB32);
  if (picture.isNull()) return picture;
  const KindColours colours = KindPictureColours(e, kind);
  const double w = size.width();
  const double h = size.height();
  // The shorter side sets the inset, pen widths, corner radius and star size, so these scale with
  // the picture.
  const double unit = std::min(w, h);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The radius is half the diagonal, so only the corners reach the deep colour.
  QRadialGradient glow(QPointF(w / 2, h / 2), std::hypot(w, h) / 2);
  glow.setColorAt(0, QColor::fromRgb(colours.light));
  glow.setColorAt(1, QColor::fromRgb(colours.deep));
  painter.fillRect(picture.rect(), glow);

  // A white frame inside the edge separates neighbouring pictures on a drum.
  const double inset = unit * 0.05;
  const QRectF frame(inset, inset, w - 2 * inset, h - 2 * inset);
  painter.setPen(QPen(Qt::white, std::max(1.0, unit * 0.018)));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(frame, unit * 0.06, unit * 0.06);
  const bool grandHit = kind >= 0 && kind < kMaxKinds && e.KindClass[kind] == 0;
  if (grandHit) {
    painter.setPen(QPen(QColor::fromRgb(colours.outline), std::max(1.0, unit * 0.006)));
    painter.setBrush(QColor(0xff, 0xe6, 0x40));
    const double r = unit * 0.07;
    // The offset of 1.2·r from the inset keeps each star inside the frame.
    const double d = inset + r * 1.2;
    for (QPointF c : {QPointF(d, d), QPointF(w - d, d), QPointF(d, h - d), QPointF(w - d, h - d)})
      painter.drawPath(Star(c, r));
  }

  QString name = kind >= 0 && kind < kMaxKinds ? e.KindName[kind] : QString();
  // A kind with no name shows its 1-based number, so kind 0 shows "1".
  if (name.trimmed().isEmpty()) name = QString::number(kind + 1);
  const QStringList lines = NameLines(name);
  QFont font(e.Screen37FontName.isEmpty() ? QStringLiteral("ＭＳ ゴシック") : e.Screen37FontName);
  font.setBold(true);
  // Room for the text inside the frame, the corners' stars kept clear.
  const double textWidth = frame.width() - (grandHit ? unit * 0.36 : unit * 0.12);
  const double textHeight = frame.height() * 0.78;
  // The first line (the rank) may stand larger than the prize under it.
  std::vector<double> sizes;
  double total = 0;
  const double gap = 0.18;
  for (int i = 0; i < lines.size(); ++i) {
    // For a 200×100 picture: unit 100, inset 5, frame 190×90, textHeight 70.2. A two-line first
    // line is capped at 70.2·0.55/1.18 ≈ 32.7 px of height, which leaves room for a gap of 0.18 of
    // its size below it.
    const double share = lines.size() == 1 ? 1.0 : (i == 0 ? 0.55 : 0.45);
    sizes.push_back(FittingPixelSize(font, lines[i], textWidth, textHeight * share / (1 + gap)));
    total += sizes.back() * (1 + (i + 1 < lines.size() ? gap : 0));
  }
  // y starts where the block, measured by the sizes and gaps summed in total, would sit centred.
  double y = (h - total) / 2;
  for (int i = 0; i < lines.size(); ++i) {
    font.setPixelSize(std::max(1, static_cast<int>(sizes[size_t(i)])));
    const QRectF box = QFontMetricsF(font).tightBoundingRect(lines[i]);
    QPainterPath text;
    // The glyphs' own box centred on the line, whatever the font's bearings.
    text.addText(QPointF((w - box.width()) / 2 - box.left(), y - box.top()), font, lines[i]);
    // The outline is stroked first, at 12% of the pixel size, and the fill is painted over it
    // without a pen. The ink therefore covers the inner half of the stroke.
    painter.setPen(QPen(QColor::fromRgb(colours.outline), font.pixelSize() * 0.12, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(text);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(colours.ink));
    painter.drawPath(text);
    y += box.height() + (i + 1 < lines.size() ? gap * sizes[size_t(i)] : 0);
  }
  return picture;
}

QSize FitWithin(QSize picture, QSize box) {
  // If either size is empty, the box is returned unchanged. expandedTo keeps a very thin picture
  // from scaling to zero; 400×100 in 200×200 gives 200×50.
  if (picture.isEmpty() || box.isEmpty()) return box;
  return picture.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage KindPicture(const EnvironmentData& e, const QString& storedPath, int kind, QSize box) {
  if (IsMadeKindPicture(storedPath)) return MakeKindPicture(e, kind, box);
  const QSize own = PictureFileSize(storedPath);
  // An invalid size means the file could not be read, and the caller gets a null image.
  if (!own.isValid()) return {};
  return LoadPicture(storedPath, FitWithin(own, box));
}

QRect CentredIn(QSize size, const QRect& area) {
  // Integer halving; a picture larger than the area gets a negative offset and overhangs both
  // sides.
  return QRect(area.x() + (area.width() - size.width()) / 2,
               area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

QByteArray DrumPictureStamp(const EnvironmentData& e, QSize cellSize) {
  QString text = QStringLiteral("pomurika drum pictures 1\n%1x%2 %3\n")
                     .arg(cellSize.width())
                     .arg(cellSize.height())
                     .arg(e.KindCount);
  // The clamp keeps a KindCount beyond kMaxKinds, or a negative one, from indexing past the
  // arrays. The unclamped count still goes into the header line.
  for (int i = 0; i < std::clamp<int>(e.KindCount, 0, kMaxKinds); ++i) {
    if (IsMadeKindPicture(e.DrumPicture[i]))
      text += QStringLiteral("made\t%1\t%2\n").arg(e.KindName[i]).arg(e.KindClass[i]);
    else
      text += QStringLiteral("file\t%1\n").arg(e.DrumPicture[i]);
  }
  return text.toUtf8();
}

bool DrumStripsFitKinds(const ProgramContext& ctx) {
  QByteArray stored;
  const QString path = ctx.filePath(kDrumStampFileName);
  // The read is capped at 64 KiB, and a failed read counts as out of date.
  if (!ReadRegularFile(path, stored, nullptr, ctx.files(), qint64{64} * 1024)) return false;
  return stored == DrumPictureStamp(ctx.env, DrumStripCellSize(ctx));
}

bool SaveDrumPictureStamp(const ProgramContext& ctx) {
  return WriteFileDurably(ctx.filePath(kDrumStampFileName),
                          DrumPictureStamp(ctx.env, DrumStripCellSize(ctx)), nullptr, ctx.files());
}

void RemoveDrumPictureStamp(const ProgramContext& ctx) {
  QFile::remove(ctx.filePath(kDrumStampFileName));
}

bool BringDrumStripsUpToDate(ProgramContext& ctx) {
  // True when the strips already fit, or when no hook is set to build them.
  if (DrumStripsFitKinds(ctx) || !ctx.hooks.rebuildDrumPictures) return true;
  // The automatic build of the picture dialog, with only its progress window.
  ctx.env.PictureRebuild = -1;
  ctx.run.PictureBuildQuiet = true;
  const bool built = ctx.hooks.rebuildDrumPictures();
  ctx.run.PictureBuildQuiet = false;
  ctx.env.PictureRebuild = 0;
  // The stamp is checked again, so a build that reports success without a matching stamp still
  // gives false.
  return built && DrumStripsFitKinds(ctx);
}
