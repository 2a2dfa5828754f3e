#include "screens/drum_view.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

DrumView::DrumView(StripDirection direction, QWidget* parent)
    : QWidget(parent), direction_(direction) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Every pixel is painted each time: nothing behind needs drawing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void DrumView::setCells(std::unique_ptr<DrumCells> cells) {
  cells_ = std::move(cells);
  cache_.clear();
  recent_.clear();
  update();
}

void DrumView::setStripOffset(qint32 offset) {
  if (offset == offset_) return;
  const qint32 moved = offset - offset_;
  offset_ = offset;
  update();
  readAhead(moved);
}

// The cells of distinct kinds: the strip's last two cells repeat its first two.
int DrumView::kindCells() const {
  const int count = cells_ ? cells_->cellCount() : 0;
  return count > 2 ? count - 2 : count;
}

void DrumView::readAhead(qint32 moved) {
  const int kinds = kindCells();
  const int cell = direction_ == StripDirection::Vertical ? height() : width();
  // A drum put away (screen 7's other one) keeps no cells.
  if (kinds <= 0 || cell <= 0 || isHidden()) return;
  // A move of more than half the drum is the strip wrapping round: it moved
  // the rest of the way in the other direction.
  const qint64 span = qint64(kinds) * cell;
  qint64 step = moved;
  if (step > span / 2) step -= span;
  if (step < -span / 2) step += span;
  if (step == 0) return;
  const qint32 travelled = -offset_;
  const int first = static_cast<int>(travelled / cell);
  const bool between = travelled % cell != 0;
  // The strip moving up (left) brings the cell after those in view, moving
  // down (right) the one before.
  const int next = step < 0 ? first + (between ? 2 : 1) : first - 1;
  const int index = ((next % kinds) + kinds) % kinds;
  // The cell coming in from above (the left) shows its last rows (columns)
  // first: the store converts it from that side.
  if (cache_.count(index) == 0) cells_->prefetch(index, step > 0);
}

void DrumView::setPanel(PanelKind kind, std::array<qint16, 3> faces, qint32 offset, int jitter) {
  if (kind == panel_ && faces == faces_ && offset == panelOffset_ && jitter == jitter_) return;
  panel_ = kind;
  faces_ = faces;
  panelOffset_ = offset;
  jitter_ = jitter;
  update();
}

const QImage& DrumView::cellImage(int index, const QRect& needed) {
  // The last two cells show the first two kinds again: one picture serves both.
  const int kinds = kindCells();
  if (kinds > 0 && index >= kinds && index < kinds + 2) index -= kinds;
  auto found = cache_.find(index);
  if (found != cache_.end() && found->second.whole) return found->second.image;
  // Kept in the format the window is painted in, so that drawing a cell is a
  // plain copy; only the cells seen last are kept.
  bool whole = true;
  QImage image = cells_ ? cells_->cellPart(index, needed, &whole) : QImage();
  if (whole && !image.isNull() && image.format() != QImage::Format_RGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  if (found != cache_.end()) {
    found->second = {std::move(image), whole};
    return found->second.image;
  }
  if (static_cast<int>(recent_.size()) >= keptCellLimit()) {
    cache_.erase(recent_.back());
    recent_.pop_back();
  }
  recent_.push_front(index);
  return (cache_[index] = {std::move(image), whole}).image;
}

// Only the part of the cell inside the window is asked for and painted: of a
// cell still being converted, that part is done and nothing else is read.
void DrumView::paintCell(QPainter& painter, int index, QPoint place) {
  const QSize cellSize = cells_ ? cells_->cellSize() : size();
  const QRect shown = QRect(place, cellSize).intersected(rect());
  if (shown.isEmpty()) return;
  const QImage& image = cellImage(index, shown.translated(-place));
  if (image.isNull()) {
    painter.fillRect(QRect(place, size()), palette().color(QPalette::Window));
    return;
  }
  const QRect target = QRect(place, image.size()).intersected(rect());
  painter.drawImage(target, image, target.translated(-place));
}

int DrumView::keptCellLimit() const {
  // Converting a cell from the strip file costs more than painting it, so
  // every kind's cell is kept once read while they fit in this budget: at
  // 1920 x 1080 twelve kinds take 100 MB and a spin reads each cell once.
  // Larger cells are kept five at a time (at 3840 x 2160 each is 33 MB): a
  // three-face panel with two strip cells beside it paints five at once.
  constexpr qint64 kKeptBytes = qint64(128) << 20;
  constexpr int kFewest = 5;
  const QSize size = cells_ ? cells_->cellSize() : QSize();
  const qint64 cellBytes = qint64(std::max(1, size.width())) * std::max(1, size.height()) * 4;
  return static_cast<int>(std::max<qint64>(kFewest, kKeptBytes / cellBytes));
}

void DrumView::releaseCells() {
  cache_.clear();
  recent_.clear();
  if (cells_) cells_->releaseCache();
}

void DrumView::paintEvent(QPaintEvent* event) {
  // The paint engine keeps to the region itself; a clip set here as well
  // would take every cell off the plain copy path.
  QPainter painter(this);
  // The cells cover all but the last pixel line across the drum, which the
  // strip's one-pixel shift leaves to the window's colour.
  const QColor back = palette().color(QPalette::Window);
  if (direction_ == StripDirection::Vertical)
    painter.fillRect(QRect(width() - 1, 0, 1, height()), back);
  else
    painter.fillRect(QRect(0, height() - 1, width(), 1), back);
  if (panel_ == PanelKind::None) {
    paintStrip(painter);
    return;
  }
  // The panel covers the drum but for the pixel row its jitter uncovers.
  const bool vertical = direction_ == StripDirection::Vertical;
  const int faces = panel_ == PanelKind::TwoFace ? 2 : 3;
  const QSize cell = size();
  const QRect panelRect =
      vertical ? QRect(panelOffset_ - 1, jitter_, cell.width() * faces, cell.height())
               : QRect(0, panelOffset_ - 1, cell.width(), cell.height() * faces);
  const QRegion uncovered = event->region().subtracted(panelRect);
  if (!uncovered.isEmpty()) {
    painter.save();
    painter.setClipRegion(uncovered);
    paintStrip(painter);
    painter.restore();
  }
  paintPanel(painter);
}

void DrumView::paintStrip(QPainter& painter) {
  const bool vertical = direction_ == StripDirection::Vertical;
  const int cell = vertical ? height() : width();
  if (cell <= 0) return;
  const qint32 travelled = -offset_;
  const int first = static_cast<int>(travelled / cell);
  const int start = static_cast<int>(first * cell - travelled);
  // The strip box stands one pixel before the window's edge across its axis.
  for (int index = first, at = start; at < cell; ++index, at += cell) {
    paintCell(painter, index, vertical ? QPoint(-1, at) : QPoint(at, -1));
  }
}

void DrumView::paintPanel(QPainter& painter) {
  const bool vertical = direction_ == StripDirection::Vertical;
  const int faces = panel_ == PanelKind::TwoFace ? 2 : 3;
  const int extent = vertical ? width() : height();
  const QPoint origin = vertical ? QPoint(panelOffset_ - 1, jitter_) : QPoint(0, panelOffset_ - 1);
  for (int face = 0; face < faces; ++face) {
    const int along = (vertical ? origin.x() : origin.y()) + face * extent;
    if (along + extent <= 0 || along >= extent) continue;  // out of view
    paintCell(painter, faces_[static_cast<size_t>(face)],
              vertical ? QPoint(along, origin.y()) : QPoint(origin.x(), along));
  }
  // The lines between the faces and at both ends.
  painter.setPen(Qt::black);
  for (int line = 0; line <= faces; ++line) {
    const int along = (vertical ? origin.x() : origin.y()) + line * extent;
    if (along < 0 || along >= extent) continue;
    if (vertical)
      painter.drawLine(along, 0, along, height() - 1);
    else
      painter.drawLine(0, along, width() - 1, along);
  }
}

NameDrumCells::NameDrumCells(StripDirection direction, QSize cellSize, QStringList names,
                             QColor back, QColor fore)
    : direction_(direction), size_(cellSize), names_(std::move(names)), back_(back), fore_(fore) {}

QImage NameDrumCells::cell(int index) const {
  if (index < 0 || index >= cellCount() || names_.isEmpty() || size_.isEmpty()) return {};
  auto found = made_.find(index);
  if (found != made_.end()) return found->second;
  if (made_.size() >= 4) made_.erase(made_.begin());
  QImage image(size_, QImage::Format_RGB32);
  image.fill(back_);
  QPainter painter(&image);
  const QString name = names_[index % names_.size()];
  QFont font = painter.font();
  font.setPixelSize(std::max(8, size_.height() / 4));
  painter.setFont(font);
  painter.setPen(fore_);
  painter.drawText(image.rect(), Qt::AlignCenter, name.isEmpty() ? QStringLiteral("*") : name);
  // The separator the strip pictures carry between cells.
  painter.setPen(fore_);
  if (direction_ == StripDirection::Vertical)
    painter.drawLine(0, 0, size_.width() - 1, 0);
  else
    painter.drawLine(0, 0, 0, size_.height() - 1);
  painter.end();
  return made_[index] = image;
}
