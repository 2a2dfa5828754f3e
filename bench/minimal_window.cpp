// The baseline for the start-up measurement: the least a Qt Widgets program
// does to show a window, started the same way as the program.
#include "core/start_up_marks.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
  MarkStartUp("main");
  QApplication app(argc, argv);
  MarkStartUp("application");
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("minimal window"));
  window.menuBar()->addMenu(QStringLiteral("File"));
  window.setCentralWidget(new QLabel(QStringLiteral("minimal"), &window));
  window.resize(731, 136);
  window.show();
  MarkStartUp("shown");
  return app.exec();
}
