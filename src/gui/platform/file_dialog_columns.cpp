/*
 * Rewrites the size and date text of a file model by the default QLocale, and passes other roles,
 * other columns and other kinds of source model on to the base class.
 */
#include "gui/platform/file_dialog_columns.h"

#include <QFileSystemModel>
#include <QLocale>

namespace rokuza::gui {

QVariant LocalisedFileColumns::data(const QModelIndex& index, int role) const {
  auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
  if (role != Qt::DisplayRole || !files || !index.isValid())
    return QIdentityProxyModel::data(index, role);
  const QModelIndex source = mapToSource(index);
  // The columns of QFileSystemModel: name, size, type, date modified.
  switch (index.column()) {
    case 1:
      // A folder's size column keeps the text that the source model gives it.
      if (files->isDir(source)) break;
      return QLocale().formattedDataSize(files->size(source));
    case 3:
      return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    default:
      break;
  }
  return QIdentityProxyModel::data(index, role);
}

}  // namespace rokuza::gui
