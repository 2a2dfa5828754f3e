#include "core/platform/cursor_control.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// Xlib's macros (None, Bool, Status, CursorShape) clash with Qt's names, so it
// comes last.
#include <X11/Xlib.h>
#endif

namespace {

// Hiding through the application's override cursor keeps hide and show
// balanced as a stack and hides the pointer over every window of the program,
// whatever shape a screen sets meanwhile.
class QtCursorControl : public CursorControl {
 public:
  void hide() override { QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor)); }
  void show() override { QGuiApplication::restoreOverrideCursor(); }
  QRect clipRect() const override { return clip_; }
  // Without a window system that can confine the pointer the band is only
  // remembered.
  bool clipTo(QWidget*, const QRect& band) override {
    clip_ = band;
    return true;
  }

 protected:
  QRect clip_;
};

#if QT_CONFIG(xcb)
// X11 has no global clipping rectangle; the pointer is confined by grabbing it
// with an invisible input window over the band as the confinement. Pointer
// events still reach the program's own windows (owner events), and the server
// moves the pointer into the band when the grab starts.
class X11CursorControl final : public QtCursorControl {
 public:
  explicit X11CursorControl(Display* display) : display_(display) {}
  ~X11CursorControl() override { release(); }

  bool clipTo(QWidget* window, const QRect& band) override {
    release();
    clip_ = band;
    if (band.isEmpty() || !window) return true;
    const auto parent = static_cast<Window>(window->winId());
    const QPoint origin = window->mapFromGlobal(band.topLeft());
    XSetWindowAttributes attributes{};
    band_ = XCreateWindow(display_, parent, origin.x(), origin.y(),
                          static_cast<unsigned>(band.width()), static_cast<unsigned>(band.height()),
                          0, CopyFromParent, InputOnly, CopyFromParent, 0, &attributes);
    XMapWindow(display_, band_);
    const unsigned mask =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    grabbed_ = XGrabPointer(display_, parent, True, mask, GrabModeAsync, GrabModeAsync, band_, 0L,
                            CurrentTime) == GrabSuccess;
    XFlush(display_);
    return grabbed_;
  }

 private:
  void release() {
    if (grabbed_) XUngrabPointer(display_, CurrentTime);
    if (band_) XDestroyWindow(display_, band_);
    if (grabbed_ || band_) XFlush(display_);
    grabbed_ = false;
    band_ = 0;
    clip_ = QRect();
  }

  Display* display_;
  Window band_ = 0;
  bool grabbed_ = false;
};
#endif

}  // namespace

std::unique_ptr<CursorControl> CreatePlatformCursorControl() {
#if QT_CONFIG(xcb)
  if (auto* x11 =
          qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    if (Display* display = x11->display()) return std::make_unique<X11CursorControl>(display);
  }
#endif
  return std::make_unique<QtCursorControl>();
}
