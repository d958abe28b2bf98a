#include "gui/fileops/type9_conversion.h"

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/password_state.h"
#include "gui/platform/cursors.h"
#include "gui/platform/keyed_password.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"
#include "gui/secfile/description_dialog.h"
#include "gui/secfile/sec_title_make.h"

namespace rokuza::gui {

bool encryptType9File(Session& session, DescriptionDialog& descriptions, const QString& in,
                      const QString& out) {
  if (std::optional<QString> notice = noKeyNotice(session)) {
    ui().notice(*notice);
    return false;
  }
  try {
    descriptions.setSourceName(in);
    std::optional<secfile::HeaderFields> fields =
        askHeaderFields(descriptions, std::string(), cipher::kKeyedType);
    if (!fields) return false;
    fileops::KeyedEncryptOptions o;
    o.header = *fields;
    o.keepInput = session.settings.directinfilechk;
    o.wipeDeletedInput = session.settings.completedelchk;
    BusyCursor cursor(conversionCursor());
    const fileops::KeyedWriteKey key = fileops::makeKeyedWriteKey(session.currentPassword);
    fileops::type9Encrypt(in.toStdString(), out.toStdString(), key, o);
  } catch (const UserError& e) {
    ui().notice(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

bool decryptType9File(Session& session, QWidget* parent, const QString& in, const QString& out) {
  if (!session.passwords.StartPassChecked) {
    ui().notice(QString::fromUtf8(passwords::kNotCheckedMessage));
    return false;
  }
  fileops::PasswordUnlock unlock = sessionUnlock(session, parent);
  fileops::KeyedDecryptOptions o;
  o.startPassChecked = session.passwords.StartPassChecked;
  o.keepInput = session.settings.directinfilechk;
  o.wipeDeletedInput = session.settings.completedelchk;
  try {
    BusyCursor cursor(conversionCursor());
    fileops::type9Decrypt(in.toStdString(), out.toStdString(), std::ref(unlock), o);
  } catch (const fileops::KeyedCancelled&) {
    return false;
  } catch (const UserError& e) {
    ui().notice(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

}  // namespace rokuza::gui
