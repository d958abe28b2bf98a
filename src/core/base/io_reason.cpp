#include "core/base/io_reason.h"

#include <cerrno>
#include <cstring>

namespace rokuza::base {

std::string ioReason(int err) {
  switch (err) {
    case ENOENT:
      return "ファイルまたはディレクトリが存在しません";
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
    case EIO:
      return "入出力エラーが発生しました";
    case EEXIST:
      return "すでに存在します";
    case ENAMETOOLONG:
      return "ファイル名が長すぎます";
    case ELOOP:
      return "シンボリックリンクが多すぎます";
    case EBUSY:
    case ETXTBSY:
      return "ファイルは使用中です";
    case EXDEV:
      return "別のファイルシステムへは移せません";
    default:
      return std::strerror(err);
  }
}

}  // namespace rokuza::base
