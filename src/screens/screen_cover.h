#pragma once

#include "engine/program_context.h"

#include <QString>
#include <QWidget>

#include <vector>

// What stands over a whole drawing screen when it shows no draw: the end of
// the event (its title and the final count of every kind), or a plain frame
// while the operator answers a question, so that the audience never takes a
// frozen spin for a result.
class ScreenCover final : public QWidget {
  Q_OBJECT

 public:
  // One line of the final table.
  struct Row {
    QString name;
    qint64 set = 0;
    qint64 drawn = 0;
    qint64 remaining = 0;
  };

  explicit ScreenCover(QWidget* parent);

  // The end of the event, with the counts of ctx's kinds in use and their total.
  void showEventEnd(const ProgramContext& ctx);
  // A plain frame with a short line for the audience.
  void showWaiting();

  QString title() const { return title_; }
  const std::vector<Row>& rows() const { return rows_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void cover();

  QString title_;
  std::vector<Row> rows_;
};

// The line the end of the event shows over its table.
QString EventEndTitle();
