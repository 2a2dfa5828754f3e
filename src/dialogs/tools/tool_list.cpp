/*
 * Builds the read-only, single-selection list view used by the tool dialogs, and the model behind
 * it, which stores no text. `data()` asks the stored function for a row's text only when the view
 * shows that row. `reset()` swaps the row count and the function together, and `grow()` appends
 * rows at the end through the insert signals.
 */
#include "dialogs/tools/tool_list.h"

#include <QListView>

#include <algorithm>
#include <limits>

QListView* MakeToolList(QAbstractItemModel* model, QWidget* parent) {
  auto* list = new QListView(parent);
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPointSizeF(11.25);
  list->setFont(font);
  list->setUniformItemSizes(true);
  list->setLayoutMode(QListView::SinglePass);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setModel(model);
  return list;
}

void LazyTextListModel::reset(qint64 rows, TextOf textOf) {
  beginResetModel();
  // A view counts its rows in an int.
  rows_ = std::clamp<qint64>(rows, 0, std::numeric_limits<int>::max());
  textOf_ = std::move(textOf);
  endResetModel();
}

void LazyTextListModel::grow(qint64 rows) {
  // Example: if `rows_` is already the int maximum, adding 5 clamps back to that maximum, so
  // `target` equals `rows_` and no rows are inserted.
  const qint64 target = std::clamp<qint64>(rows_ + rows, 0, std::numeric_limits<int>::max());
  if (target <= rows_) return;
  beginInsertRows({}, static_cast<int>(rows_), static_cast<int>(target - 1));
  rows_ = target;
  endInsertRows();
}

int LazyTextListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_);
}

QVariant LazyTextListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_ || !textOf_) return {};
  return textOf_(index.row());
}
