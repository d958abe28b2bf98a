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
      return "アクセスが拒否されました";
    case ENOSPC:
      return "ディスクの空き容量が足りません";
    case EDQUOT:
      return "ディスク使用量の制限を超えました";
    case EFBIG:
      return "ファイルが大きすぎます";
    case EROFS:
      return "読み取り専用のファイルシステムです";
    case EISDIR:
      return "ディレクトリです";
    case ENOTDIR:
      return "パスの途中がディレクトリではありません";
    case ENOTEMPTY:
      return "ディレクトリが空ではありません";
    case EIO:
      return "入出力エラーが発生しました";
    case EEXIST:
      return "すでに存在します";
    case ENAMETOOLONG:
      return "ファイル名が長すぎます";
    case ELOOP:
      return "シンボリックリンクが多すぎるか、シンボリックリンクは使えません";
    case EBUSY:
    case ETXTBSY:
      return "ファイルは使用中です";
    case EXDEV:
      return "別のファイルシステムへは移せません";
    case EINVAL:
      return "この操作はこのファイルには使えません";
    case EAGAIN:
      return "一時的に使用できません。しばらくしてからやり直してください";
    case EINTR:
      return "操作が中断されました";
    case EBADF:
      return "ファイルが開かれていません";
    case EMFILE:
    case ENFILE:
      return "開いているファイルが多すぎます";
    case ENOMEM:
      return "メモリが足りません";
    case EMLINK:
      return "リンクの数が多すぎます";
    case ENXIO:
    case ENODEV:
      return "デバイスがありません";
    case ESPIPE:
      return "位置を変えられないファイルです";
    case EPIPE:
      return "読み手のいないパイプに書き込みました";
    case EOVERFLOW:
      return "値が大きすぎて扱えません";
    case EOPNOTSUPP:
      return "このファイルシステムでは使えない操作です";
    case ESTALE:
      return "ネットワーク上のファイルが無効になりました";
    case ETIMEDOUT:
      return "時間内に応答がありませんでした";
    case ENOLCK:
      return "ロックを確保できません";
    case EDEADLK:
      return "ロックを待つとデッドロックになります";
    default:
      return "システムエラー (番号 " + std::to_string(err) + ")";
  }
}

void throwIo(const std::string& message, int err) {
  throw UserError(message + " (" + ioReason(err) + ")",
                  err == EPIPE ? ErrorKind::PipeClosed : ErrorKind::Failed);
}

}  // namespace rokuza::base
