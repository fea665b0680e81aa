#pragma once
// What the list of a real file dialog shows.
#include <QAbstractItemView>
#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace FileDialogList {

// The names the dialog's list shows, in order, parted by ", "; "<no list>" when no list shows.
inline QString Listed(QFileDialog* dialog) {
  for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || (view->objectName() != QLatin1String("listView") && view->objectName() != QLatin1String("treeView")))
      continue;
    QStringList names;
    const QModelIndex folder = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(folder); ++row) names << view->model()->index(row, 0, folder).data().toString();
    names.sort();
    return names.join(QStringLiteral(", "));
  }
  return QStringLiteral("<no list>");
}

}  // namespace FileDialogList
