// The baseline for the start-up measurement: the least a Qt Widgets program
// does to show a window, started the same way as the program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdio>
#include <ctime>

// The same marks as the program's (POMU_STARTUP_MARKS), for the bench to
// set the two starts side by side.
static void Mark(const char* what) {
  if (!qEnvironmentVariableIsSet("POMU_STARTUP_MARKS")) return;
  timespec now{};
  timespec used{};
  clock_gettime(CLOCK_REALTIME, &now);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  std::fprintf(stderr, "startup %lld %lld %s\n",
               static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000,
               static_cast<long long>(used.tv_sec) * 1000000 + used.tv_nsec / 1000, what);
}

int main(int argc, char* argv[]) {
  Mark("main");
  QApplication app(argc, argv);
  Mark("application");
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("minimal window"));
  window.menuBar()->addMenu(QStringLiteral("File"));
  window.setCentralWidget(new QLabel(QStringLiteral("minimal"), &window));
  window.resize(731, 136);
  window.show();
  Mark("shown");
  return app.exec();
}
