/*
 * Shows help pages in their own top-level window: a QTextBrowser reads pages from the help folder
 * and styles them with that folder's help.css. Back and forward buttons follow the browser's
 * history, and the contents button reopens the index page. showPage checks that the page's file
 * exists before loading it, and currentPage reports the file name of the page now shown.
 */
#include "core/help/help_viewer.h"

#include "core/help/help_pages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpViewer::HelpViewer(const QString& helpFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(helpFolder) {
  setObjectName(QStringLiteral("HelpViewer"));
  setWindowTitle(QStringLiteral("ぽむりか４ ヘルプ"));
  browser_ = new QTextBrowser(this);
  browser_->setSearchPaths({folder_});
  browser_->setOpenExternalLinks(false);
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPointSize(11);
  browser_->setFont(font);
  // Every page shares one style sheet; QTextBrowser does not follow <link>.
  QFile styleSheet(QDir(folder_).filePath(QStringLiteral("help.css")));
  if (styleSheet.open(QIODevice::ReadOnly))
    browser_->document()->setDefaultStyleSheet(QString::fromUtf8(styleSheet.readAll()));

  auto* back = new QPushButton(QStringLiteral("戻る(&B)"), this);
  auto* forward = new QPushButton(QStringLiteral("進む(&F)"), this);
  auto* contents = new QPushButton(QStringLiteral("目次(&C)"), this);
  auto* close = new QPushButton(QStringLiteral("閉じる(&X)"), this);
  // Both buttons start disabled; the browser's backwardAvailable and forwardAvailable signals
  // enable them once there is history to move through.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  connect(contents, &QPushButton::clicked, this, [this] { showPage(kHelpIndexPage); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {back, forward, contents}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  resize(720, 560);
}

bool HelpViewer::showPage(const QString& page) {
  const QString path = QDir(folder_).filePath(page);
  // The check gives the caller a false to act on, such as falling back to the index, instead of
  // loading a file that is not there.
  if (!QFileInfo(path).isFile()) return false;
  browser_->setSource(QUrl::fromLocalFile(path));
  return true;
}

// Only the file name is returned, so a page shown from the help folder as index.html reports
// "index.html".
QString HelpViewer::currentPage() const { return browser_->source().fileName(); }
