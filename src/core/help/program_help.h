#pragma once

#include "engine/program_context.h"

#include <QObject>
#include <QPointer>

class HelpViewer;

// Opens the help: the contents from the menu, and with F1 the page of the
// window the operator is working in. When the pages are not there it says
// "ヘルプファイルが見つかりません！".
class ProgramHelp final : public QObject {
 public:
  explicit ProgramHelp(ProgramContext& ctx, QObject* parent = nullptr);
  ~ProgramHelp() override;

  // Shows the page of that window (its object name), or the contents.
  bool openFor(const QString& windowName);
  bool openContents();
  // Makes F1 open the page of the active window, in every window.
  void installF1Key();

  HelpViewer* viewer() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool open(const QString& page);

  ProgramContext& ctx_;
  QPointer<HelpViewer> viewer_;
};
