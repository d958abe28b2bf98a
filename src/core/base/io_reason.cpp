/*
 * Turns an errno into translated text and, through throwIo, into the UserError that callers catch.
 * ioReason depends only on the number passed in, not on the current errno, so a caller can save
 * the number, clean up and report afterwards.
 */
#include "core/base/io_reason.h"

#include <cerrno>

#include "core/base/error.h"
#include "core/base/translation.h"

namespace rokuza::base {

std::string ioReason(int err) {
  switch (err) {
    case ENOENT:
      return translate("ファイルまたはディレクトリが見つかりません");
    case EACCES:
    case EPERM:
      return translate("アクセスが拒否されました");
    case ENOSPC:
      return translate("ディスクの空き容量が足りません");
    case EDQUOT:
      return translate("ディスク使用量の制限を超えました");
    case EFBIG:
      return translate("ファイルが大きすぎます");
    case EROFS:
      return translate("読み取り専用のファイルシステムです");
    case EISDIR:
      return translate("ディレクトリです");
    case ENOTDIR:
      return translate("パスの途中がディレクトリではありません");
    case ENOTEMPTY:
      return translate("ディレクトリが空ではありません");
    case EIO:
      return translate("入出力エラーが発生しました");
    case EEXIST:
      return translate("すでに存在します");
    case ENAMETOOLONG:
      return translate("ファイル名が長すぎます");
    // The text names two causes because open gives ELOOP both for too long a chain of links and
    // for a link refused by O_NOFOLLOW, as in FileLock.
    case ELOOP:
      return translate("シンボリックリンクが多すぎるか、シンボリックリンクは使えません");
    case EBUSY:
    case ETXTBSY:
      return translate("ファイルは使用中です");
    case EXDEV:
      return translate("別のファイルシステムへは移せません");
    case EINVAL:
      return translate("この操作はこのファイルには使えません");
    // EWOULDBLOCK is the same number on Linux, so it gets this text and a case of its own would
    // not compile.
    case EAGAIN:
      return translate("一時的に使用できません。しばらくしてからやり直してください");
    case EINTR:
      return translate("操作が中断されました");
    case EBADF:
      return translate("ファイルが開かれていません");
    case EMFILE:
    case ENFILE:
      return translate("開いているファイルが多すぎます");
    case ENOMEM:
      return translate("メモリが足りません");
    case EMLINK:
      return translate("リンクの数が多すぎます");
    case ENXIO:
    case ENODEV:
      return translate("デバイスがありません");
    case ESPIPE:
      return translate("位置を変えられないファイルです");
    case EPIPE:
      return translate("読み手のいないパイプに書き込みました");
    case EOVERFLOW:
      return translate("値が大きすぎて扱えません");
    case EOPNOTSUPP:
      return translate("このファイルシステムでは使えない操作です");
    case ESTALE:
      return translate("ネットワーク上のファイルが無効になりました");
    case ETIMEDOUT:
      return translate("時間内に応答がありませんでした");
    case ENOLCK:
      return translate("ロックを確保できません");
    case EDEADLK:
      return translate("ロックを待つとデッドロックになります");
    // The number goes into the text, so an unlisted error such as EPROTO (71 on Linux) can still
    // be identified.
    default:
      return formatText(translate("システムエラー (番号 %1)"), {std::to_string(err)});
  }
}

void throwIo(const std::string& message, int err) {
  // EPIPE alone gets its own kind, so a caller can tell a departed pipe reader by kind() without
  // parsing the text; ENOSPC, for example, arrives as Failed.
  throw UserError(message + " (" + ioReason(err) + ")",
                  err == EPIPE ? ErrorKind::PipeClosed : ErrorKind::Failed);
}

}  // namespace rokuza::base
