#pragma once
// The file dialog's sizes and dates in the program's language: Qt's file
// model writes them by the desktop's locale, this model over it by the
// language chosen (QLocale's default).
#include <QIdentityProxyModel>

namespace rokuza::gui {

class LocalisedFileColumns : public QIdentityProxyModel {
  Q_OBJECT
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace rokuza::gui
