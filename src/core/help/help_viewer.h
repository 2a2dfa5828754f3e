#pragma once

#include <QWidget>

class QTextBrowser;

// The program's own help window: the help pages in a browser with back,
// forward and contents, kept open beside the work (never modal).
class HelpViewer final : public QWidget {
 public:
  explicit HelpViewer(const QString& helpFolder, QWidget* parent = nullptr);

  // Shows the page; false when its file is not there.
  bool showPage(const QString& page);
  QString currentPage() const;

 private:
  QString folder_;
  QTextBrowser* browser_ = nullptr;
};
