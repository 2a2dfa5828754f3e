/*
 * Picks one of four fixed box grids for the display and places one KindBox per kind on it.
 * ChooseBoxGrid turns the chosen layout's shares and size cut into a single box size and copies
 * its scattered kind order. layoutScreen sets the timers and background colour, then asks
 * BoxGrid::boxRect for each kind's rectangle and hides the boxes that get none, before layoutBoxes
 * fills in names and pictures. boxAt maps a point back to a kind through the geometry of the shown
 * boxes.
 */
#include "screens/box_grid_screen.h"

#include "core/kind_pictures.h"
#include "screens/name_fitting.h"

#include <QPainter>

#include <algorithm>

namespace {

// In each layout columns × rows equals places, and kinds lists exactly places kind indexes.
struct GridLayout {
  int places;
  int columns;
  int rows;
  double widthShare;  // box width = display width / widthShare - sizeCut
  double heightShare;
  int sizeCut;
  std::vector<int> kinds;
};

const std::array<GridLayout, 4>& GridLayouts() {
  static const std::array<GridLayout, 4> layouts{{
      {4, 2, 2, 2, 2, 10, {0, 2, 3, 1}},
      {6, 3, 2, 3, 2, 8, {4, 0, 2, 3, 1, 5}},
      {9, 3, 3, 3, 3, 8, {2, 5, 7, 3, 0, 6, 8, 1, 4}},
      {12, 4, 3, 4, 3, 5, {2, 6, 10, 4, 9, 0, 1, 7, 5, 11, 8, 3}},
  }};
  return layouts;
}

}  // namespace

QRect BoxGrid::boxRect(int kind) const {
  const auto at = std::find(places.begin(), places.end(), kind);
  if (at == places.end() || columns <= 0) return {};
  const int place = static_cast<int>(at - places.begin());
  // Boxes touch with no gap: place 5 of a 3-column grid of 100×80 boxes is column 2, row 1, at
  // (200, 80).
  return QRect(QPoint(place % columns * box.width(), place / columns * box.height()), box);
}

BoxGrid ChooseBoxGrid(int boxCount, int kindCount, QSize display) {
  const auto& layouts = GridLayouts();
  const auto holds = [&](const GridLayout& l) { return l.places >= kindCount; };
  auto chosen = std::find_if(layouts.begin(), layouts.end(),
                             [&](const GridLayout& l) { return l.places == boxCount; });
  // With boxCount 4 and 5 kinds, the 4-place grid cannot hold them, so the smallest grid that can
  // (6 places) is taken; with 13 kinds none holds them, and the 12-place grid is used.
  if (chosen == layouts.end() || !holds(*chosen))
    chosen = std::find_if(layouts.begin(), layouts.end(), holds);
  if (chosen == layouts.end()) chosen = layouts.end() - 1;
  BoxGrid grid;
  grid.columns = chosen->columns;
  grid.rows = chosen->rows;
  // On a 1024×768 display the 3×2 grid gives 1024/3−8 ≈ 325 by 768/2−8 = 376, so the cut leaves a
  // margin at the right and bottom.
  grid.box = QSize(qRound(display.width() / chosen->widthShare - chosen->sizeCut),
                   qRound(display.height() / chosen->heightShare - chosen->sizeCut));
  grid.places = chosen->kinds;
  return grid;
}

KindBox::KindBox(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  // Clicks fall through to the screen, which finds the box with boxAt.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KindBox::setPicture(QImage picture) {
  picture_ = QPixmap::fromImage(std::move(picture));
  update();
}

void KindBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  // A picture that does not have the box's proportions stands centred in it.
  painter.drawPixmap(CentredIn(picture_.size(), QRect(QPoint(1, 1), size())).topLeft(), picture_);
}

BoxGridScreen::BoxGridScreen(ProgramContext& ctx, DrawScreenServices services, QWidget* parent)
    : DrawScreen(ctx, std::move(services), parent) {
  for (auto& box : PIC1) {
    box = new KindBox(this);
    box->hide();
  }
}

FlashPalette BoxGridScreen::flashPalette() const {
  // Only the win flash runs on these screens: entries 6 to 8.
  FlashPalette palette;
  for (int c = 0; c < 3; ++c) {
    palette.back[6 + c] = ctx_.env.Screen23FlashBack[c];
    palette.fore[6 + c] = ctx_.env.Screen23FlashFore[c];
  }
  return palette;
}

int BoxGridScreen::kindsInUse() const { return cycle_->kindCount(); }

QFont BoxGridScreen::NameFont(const QString& family, qint16 bold, qint16 italic) {
  return KindNameFont(family, bold, italic);
}

void BoxGridScreen::layoutScreen() {
  const EnvironmentData& e = ctx_.env;
  TMR_SLT1.setInterval(intervalMs(e.Screen23SpinInterval));
  TMR_SLT2.setInterval(intervalMs(e.Screen23ReachInterval));
  TMR_BK3.setInterval(intervalMs(e.Screen23FlashInterval));
  SetWindowColour(this, e.Screen1BackColor);
  grid_ = ChooseBoxGrid(e.BoxCount, kindsInUse(), size());
  // Kinds beyond the grid's places get an empty rectangle and stay hidden.
  for (int i = 0; i < 12; ++i) {
    const QRect rect = i < kindsInUse() ? grid_.boxRect(i) : QRect();
    PIC1[i]->setVisible(!rect.isEmpty());
    if (!rect.isEmpty()) PIC1[i]->setGeometry(rect);
  }
  layoutBoxes();
}

int BoxGridScreen::boxAt(QPoint pos) const {
  // Hidden boxes are skipped, so a kind without a place is never returned.
  for (int i = 0; i < kindsInUse(); ++i)
    if (!PIC1[i]->isHidden() && PIC1[i]->geometry().contains(pos)) return i;
  return -1;
}
