#pragma once

#include <QAbstractListModel>
#include <QString>

#include <functional>

class QListView;
class QWidget;

// The result lists of the tool dialogs: a fixed-pitch Gothic at 11.25 pt,
// rows of one height so that a view over a million rows lays out nothing
// but what is on screen.
QListView* MakeToolList(QAbstractItemModel* model, QWidget* parent);

// A list whose rows are made into text only when shown: rows and a function
// that gives the text of row i.
class LazyTextListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using TextOf = std::function<QString(qint64 row)>;

  explicit LazyTextListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Replaces the whole list.
  void reset(qint64 rows, TextOf textOf);
  // Adds rows at the end; textOf must know them.
  void grow(qint64 rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  qint64 rows_ = 0;
  TextOf textOf_;
};
