#include "dialogs/common/progress_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QWindow>

#include <algorithm>

void ShowProgressAtOnce(QProgressDialog& progress) {
  // The title bar's buttons and margins take about this much beside the text.
  constexpr int kTitleBarExtra = 140;
  progress.setMinimumWidth(
      std::max(progress.sizeHint().width(),
               progress.fontMetrics().horizontalAdvance(progress.windowTitle()) + kTitleBarExtra));
  progress.setMinimumDuration(0);
  progress.setValue(progress.minimum());
  progress.show();
  // Mapping the window is the window system's work: wait for it, a second at
  // most, taking no input meanwhile.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 1000 &&
         !(progress.windowHandle() && progress.windowHandle()->isExposed()))
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  progress.repaint();
}
