#include "core/kmenu_main_window.h"

#include "core/kmenu_background.h"
#include "core/kmenu_menu_table.h"
#include "core/kmenu_start_up.h"
#include "core/platform/system_check.h"
#include "core/program_icon.h"
#include "engine/data_files.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

namespace {

const QString kProductTitle = QStringLiteral("ぽむりか４");
const QSize kClientSize(731, 136);

// The proportional Gothic, the face of the menus too: one Japanese font file
// to open at start instead of two.
QFont GothicFont(double points, bool bold) {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QPoint& at,
                  const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->move(at);
  label->adjustSize();
  return label;
}

// The screens each "抽選" entry opens, by control name.
int ScreenOfEntry(const QString& name) {
  static const QHash<QString, int> screens = {{KmenuEntry::Screen1, 1}, {KmenuEntry::Screen2, 2},
                                              {KmenuEntry::Screen3, 3}, {KmenuEntry::Screen4, 4},
                                              {KmenuEntry::Screen5, 5}, {KmenuEntry::Screen6, 6},
                                              {KmenuEntry::Screen7, 7}};
  return screens.value(name, 0);
}

}  // namespace

QString KmenuModeCaption(const EnvironmentData& env) {
  if (env.DisplayMode == -1)
    return env.DisplayDemoOnly == -1 ? kProductTitle + QStringLiteral(" [DisPlay Mode 2]")
                                     : kProductTitle + QStringLiteral(" [DisPlay Mode 1]");
  return kProductTitle;
}

Kmenu::Kmenu(ProgramContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("Kmenu"));
  // A small fixed window: no maximise button, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The application's icon when the program has set it (the same file,
  // read once); a window made on its own reads it here.
  if (QApplication::windowIcon().isNull()) setWindowIcon(ProgramIcon(ctx.programFolder));
  setWindowTitle(kProductTitle);

  background_ = new KmenuBackground(ctx.programFolder, this);
  setCentralWidget(background_);
  buildLabels();
  buildMenus();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  setClientSize(kClientSize);
}

void Kmenu::buildLabels() {
  LB1 = MakeLabel(background_, "LB1", QStringLiteral("電子くじ引きソフト"), {16, 8},
                  GothicFont(10.5, true));
  LB2 = MakeLabel(background_, "LB2", ProgramNameLine(ctx_.run.SystemName), {160, 8},
                  GothicFont(9, false));
  LB3 = MakeLabel(background_, "LB3", kProductTitle, {224, 32}, GothicFont(48, true));
  QPalette teal = LB3->palette();
  teal.setColor(QPalette::WindowText, QColor(0, 128, 128));
  LB3->setPalette(teal);
  LB4 = MakeLabel(background_, "LB4", QStringLiteral("© ぽむりか制作室　イベント抽選の友"),
                  {504, 116}, GothicFont(9, false));
  LB6 = MakeLabel(background_, "LB6", QString(), {8, 116}, GothicFont(9, true));

  PICM1 = new QLabel(background_);
  PICM1->setObjectName(QStringLiteral("PICM1"));
  PICM1->move(536, 20);
  PICM1->hide();
  IMG1 = new QLabel(background_);
  IMG1->setObjectName(QStringLiteral("IMG1"));
  IMG1->setScaledContents(true);
  IMG1->setGeometry(8, 80, 25, 25);
  IMG1->setPixmap(windowIcon().pixmap(25, 25));
  IMG1->hide();
}

void Kmenu::buildMenus() {
  for (const KmenuMenuDef& def : KmenuMenus()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(def.caption));
    menu->setObjectName(QString::fromLatin1(def.name));
    menus_.insert(menu->objectName(), menu);
    for (const KmenuEntryDef& entryDef : def.entries) {
      const QString name = QString::fromLatin1(entryDef.name);
      QAction* action = entryDef.caption ? menu->addAction(QString::fromUtf8(entryDef.caption))
                                         : menu->addSeparator();
      action->setObjectName(name);
      entries_.insert(name, action);
      if (!entryDef.caption) continue;
      action->setEnabled(false);  // until something is wired to it
      connect(action, &QAction::triggered, this, [this, name] { runEntry(name); });
    }
  }
  // Ending the program needs nothing from anybody else.
  entries_.value(QString::fromLatin1(KmenuEntry::Quit))->setEnabled(true);
}

void Kmenu::setEntryAction(const QString& entryName, std::function<void()> action) {
  QAction* item = entries_.value(entryName);
  if (!item || item->isSeparator() || entryName == QLatin1String(KmenuEntry::Quit)) {
    qWarning().noquote() << "no menu entry" << entryName << "to wire";
    return;
  }
  // One place opens each entry: a second wiring would silently replace the first.
  if (actions_.contains(entryName))
    qWarning().noquote() << "menu entry" << entryName << "wired twice";
  item->setEnabled(static_cast<bool>(action));
  actions_.insert(entryName, action);
}

void Kmenu::setPasswordDialog(std::function<void()> openPasswordDialog) {
  passwordDialog_ = std::move(openPasswordDialog);
}

void Kmenu::runEntry(const QString& name) {
  RuntimeValues& run = ctx_.run;
  if (name == QLatin1String(KmenuEntry::Quit)) {
    ctx_.prompter.endProgram();
    return;
  }
  if (const int screenNo = ScreenOfEntry(name)) {
    if (screenNo <= 2 && !displayModeAllows(screenNo)) return;
    run.StatusFromMenu = 0;
    run.SimulationOn = 0;
    run.ScreenNo = static_cast<qint16>(screenNo);
  } else if (name == QLatin1String(KmenuEntry::StatusTable)) {
    run.StatusFromMenu = 1;
  } else if (name == QLatin1String(KmenuEntry::Simulation)) {
    if (ctx_.env.DisplayMode == -1) {
      ctx_.prompter.message(QStringLiteral("ディスプレイモード時はシュミレーションはできません！"),
                            MessageIcon::Information);
      return;
    }
    run.SimulationOn = -1;
  } else if (name == QLatin1String(KmenuEntry::Customisation)) {
    if (!passwordAllows()) return;
  }
  const std::function<void()> action = actions_.value(name);
  if (action) action();
}

bool Kmenu::displayModeAllows(int screenNo) {
  if (ctx_.env.DisplayMode != -1) return true;
  const QString question = QStringLiteral(
                               "ﾃﾞｨｽﾌﾟﾚｲﾓｰﾄﾞは抽選3～7だけで利用できます!\n"
                               "設定を解除して、抽選%1を起動しますか？")
                               .arg(screenNo);
  if (!ctx_.prompter.askYesNo(question, MessageIcon::Information, QStringLiteral("起動条件")))
    return false;
  ctx_.env.DisplayMode = 0;
  ApplyCaption();
  SaveEnvironment(ctx_);
  return true;
}

bool Kmenu::passwordAllows() {
  if (ctx_.env.CustomiseOn != -1) return true;
  ctx_.run.PasswordOk = 0;
  if (passwordDialog_) passwordDialog_();
  return ctx_.run.PasswordOk == -1;
}

void Kmenu::setClientSize(const QSize& size) {
  // Never narrower than the menu bar: a narrower window would fold the last
  // menus away behind the bar's extension button.
  background_->setFixedSize(std::max(size.width(), menuBar()->sizeHint().width()), size.height());
  adjustSize();
}

void Kmenu::centreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

void Kmenu::ApplyStartScreen() {
  if (ctx_.env.StartScreenOn != -1) {
    PICM1->hide();
    return;
  }
  QString path = ctx_.env.StartScreenPicture;
  if (!path.isEmpty() && QDir::isRelativePath(path)) path = ctx_.filePath(path);
  QImageReader reader(path);
  const QImage picture = path.isEmpty() ? QImage() : reader.read();
  if (picture.isNull()) {
    // The title window stays as it is rather than showing an empty box.
    qWarning().noquote() << "start-up picture" << path << "not shown:" << reader.errorString();
    PICM1->hide();
    return;
  }
  for (QLabel* label : {LB1, LB2, LB3, LB4, LB6}) label->hide();
  PICM1->setPixmap(QPixmap::fromImage(picture));
  // The inside of the window takes the picture's size, or the menu bar's
  // width with the picture in the middle.
  setClientSize(picture.size());
  PICM1->setGeometry(
      QRect(QPoint((background_->width() - picture.width()) / 2, 0), picture.size()));
  PICM1->show();
  IMG1->move(PICM1->pos());
  IMG1->show();
  IMG1->raise();
}

void Kmenu::ApplyCaption() {
  // The customisation read at start holds for the whole run (its menus too):
  // a change of mode never replaces the operator's own title.
  if (customTitleShown_) return;
  setWindowTitle(KmenuModeCaption(ctx_.env));
}

void Kmenu::ApplyCustomisation() {
  if (ctx_.env.CustomiseOn != -1) return;
  setWindowTitle(ctx_.env.CustomTitle);
  customTitleShown_ = true;
  const QSet<QString> hidden = KmenuHiddenNames(ctx_.env.MenuHidden);
  for (const QString& name : hidden) {
    if (QMenu* menu = menus_.value(name)) menu->menuAction()->setVisible(false);
    if (QAction* item = entries_.value(name)) item->setVisible(false);
  }
}

bool Kmenu::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !checkQueued_ && !checkingFiles_) {
    // Checked after the activation is done: the check's own message boxes
    // take the activation away and give it back.
    checkQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      checkQueued_ = false;
      checkDataFiles();
    });
  }
  return QMainWindow::event(event);
}

void Kmenu::checkDataFiles() {
  if (checkingFiles_) return;
  checkingFiles_ = true;
  EnsureDataFiles(ctx_);
  // A rebuild of the settings leaves its windows to this layer.
  RunSettingsFollowUp(ctx_);
  checkingFiles_ = false;
}

void Kmenu::closeEvent(QCloseEvent* event) {
  // The close box ends the whole program, whatever else is open.
  event->accept();
  ctx_.prompter.endProgram();
}
