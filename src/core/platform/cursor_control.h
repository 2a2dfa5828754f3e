#pragma once

#include <QRect>

#include <memory>

class QWidget;

// The pointer services that Qt does not cover: hiding and showing the pointer
// in balanced pairs, and confining it to a rectangle of the display.
class CursorControl {
 public:
  virtual ~CursorControl() = default;

  // Each hide is matched by one show.
  virtual void hide() = 0;
  virtual void show() = 0;
  // The confinement in force (an empty rectangle: none).
  virtual QRect clipRect() const = 0;
  // Confines the pointer to band, a rectangle in display pixels, inside the
  // given window. An empty rectangle lifts the confinement. False when the
  // window system refused for now (the window is not mapped yet, or another
  // program holds the pointer): the caller may try again.
  virtual bool clipTo(QWidget* window, const QRect& band) = 0;
};

// The platform's implementation: on X11 a pointer grab confined to an input
// window over the band; elsewhere the pointer is hidden and shown but not
// confined.
std::unique_ptr<CursorControl> CreatePlatformCursorControl();
