#include "core/application.h"

#include "core/japanese_fonts.h"
#include "core/qt_prompter.h"
#include "engine/data_files.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

namespace {

QSize PrimaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(1024, 768);
}

}  // namespace

int RunProgram(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("pomurika"));
  InstallJapaneseFontSubstitutes();
  QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));

  // The program folder holds the data files; it is also the working folder.
  const QString folder = QCoreApplication::applicationDirPath();
  QDir::setCurrent(folder);

  QtPrompter prompter;
  SystemClock clock;
  SeededRandomSource random;
  ProgramContext ctx(folder, prompter, clock, random);
  ctx.hooks.screenSize = PrimaryScreenSize;
  const QSize screen = ctx.screenSize();
  ctx.env.ScreenWidth = ctx.env.StartScreenWidth = screen.width();
  ctx.env.ScreenHeight = ctx.env.StartScreenHeight = screen.height();
  LoadEnvironment(ctx);
  LoadProbabilityData(ctx);

  // Placeholder until the main menu window exists.
  QMainWindow window;
  window.setWindowTitle(ProgramTitle());
  auto* label = new QLabel(QStringLiteral("電子くじ引きソフト　ぽむりか４"), &window);
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);
  window.resize(731, 136);
  window.show();
  return app.exec();
}
