// The baseline for the start-up measurement: the least a Qt Widgets program
// does to show a window, started the same way as the program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("minimal window"));
  window.menuBar()->addMenu(QStringLiteral("File"));
  window.setCentralWidget(new QLabel(QStringLiteral("minimal"), &window));
  window.resize(731, 136);
  window.show();
  return app.exec();
}
