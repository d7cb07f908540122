/*
 * Turns an error number into its text in one of three languages by a linear search of a fixed
 * table. Any code not in the table, and any language outside 1 to 3, falls back to the C library's
 * strerror.
 */
#include "platform/os/SystemReason.h"

#include <cerrno>
#include <cstring>

namespace plat {

namespace {

// The errors that a file's opening, reading or writing gives, each in the three languages; the
// English words are the system's own.
struct Reason {
  // The errno value this row stands for; each code appears once, so the first match is the only
  // one.
  int code;
  const char* english;
  const char* chinese;
  const char* portuguese;
};
// Only the errors listed here are translated, so their English must stay the same words as
// strerror's for the languages to agree.
constexpr Reason kReasons[] = {
    {EPERM, "Operation not permitted", "不允许的操作", "Operação não permitida"},
    {ENOENT, "No such file or directory", "没有那个文件或目录", "Arquivo ou diretório inexistente"},
    {EINTR, "Interrupted system call", "被中断的系统调用", "Chamada de sistema interrompida"},
    {EIO, "Input/output error", "输入/输出错误", "Erro de entrada/saída"},
    {ENXIO, "No such device or address", "没有那个设备或地址", "Dispositivo ou endereço inexistente"},
    {EAGAIN, "Resource temporarily unavailable", "资源暂时不可用", "Recurso temporariamente indisponível"},
    {ENOMEM, "Cannot allocate memory", "无法分配内存", "Não foi possível alocar memória"},
    {EACCES, "Permission denied", "权限不够", "Permissão negada"},
    {EBUSY, "Device or resource busy", "设备或资源忙", "Dispositivo ou recurso ocupado"},
    {EEXIST, "File exists", "文件已存在", "O arquivo já existe"},
    {EXDEV, "Invalid cross-device link", "无效的跨设备链接", "Link inválido entre dispositivos"},
    {ENODEV, "No such device", "没有那个设备", "Dispositivo inexistente"},
    {ENOTDIR, "Not a directory", "不是目录", "Não é um diretório"},
    {EISDIR, "Is a directory", "是一个目录", "É um diretório"},
    {EINVAL, "Invalid argument", "无效的参数", "Argumento inválido"},
    {ENFILE, "Too many open files in system", "系统中打开的文件过多", "Arquivos abertos demais no sistema"},
    {EMFILE, "Too many open files", "打开的文件过多", "Arquivos abertos demais"},
    {ETXTBSY, "Text file busy", "文本文件忙", "Arquivo de texto ocupado"},
    {EFBIG, "File too large", "文件过大", "Arquivo grande demais"},
    {ENOSPC, "No space left on device", "设备上没有空间", "Não há espaço disponível no dispositivo"},
    {EROFS, "Read-only file system", "只读文件系统", "Sistema de arquivos somente leitura"},
    {ELOOP, "Too many levels of symbolic links", "符号链接的层数过多", "Níveis demais de links simbólicos"},
    {ENAMETOOLONG, "File name too long", "文件名过长", "Nome de arquivo longo demais"},
    {EOVERFLOW, "Value too large for defined data type", "值对于定义的数据类型过大",
     "Valor grande demais para o tipo de dado definido"},
    {EDQUOT, "Disk quota exceeded", "超出磁盘配额", "Cota de disco excedida"},
    {ESTALE, "Stale file handle", "过时的文件句柄", "Identificador de arquivo obsoleto"},
};

}  // namespace

// For example, (EFBIG, 3) stops at the EFBIG row and returns "Arquivo grande demais", while
// (EFBIG, 4) finds the row, leaves the switch and returns strerror(EFBIG).
std::string SystemReason(int code, int language) {
  for (const Reason& reason : kReasons) {
    if (reason.code != code) continue;
    switch (language) {
      case 1: return reason.english;
      case 2: return reason.chinese;
      case 3: return reason.portuguese;
      default: break;
    }
    // A matching row with an unknown language ends the search, since no later row can match.
    break;
  }
  return std::strerror(code);
}

}  // namespace plat
