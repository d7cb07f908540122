// Saving a file so that a failure never leaves it half-written: the bytes go to a temporary
// file in the file's folder, which then replaces the old file in one rename.
//
// The temporary file has no name while it is written (an unnamed file of the folder's file
// system), so a save that is killed half-way leaves nothing behind; it is linked in under a
// hidden name only to be renamed over the old file at once. Where the file system has no
// unnamed files, it is written under that hidden name from the start, and the next save of the
// same file removes what a killed save of an ended process left there. The hidden name keeps as
// much of the file's name as the system's limit for a name leaves room for. The folder is held
// open from the walk of the path to the rename, so that the temporary file is renamed, or
// removed on a failure, in the folder it was made in, whatever is done to the folder's name
// meanwhile. A file-size limit ends the write with its error instead of killing the process.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace plat {

// Why a save failed: `created` is false when not even the temporary file could be made, or the
// save was refused before; `code` is the system's error number.
struct SaveFailure {
  bool created = false;
  int code = 0;
  // What the path (or the file its links finally name) is, when it is not a regular file: S_IFIFO,
  // S_IFCHR, S_IFBLK, S_IFSOCK or S_IFDIR (`code` is then EINVAL, or EISDIR for a folder). 0
  // otherwise.
  mode_t notAFile = 0;
  // The folder in which the temporary file could not be made because the folder may not be
  // written (EACCES, EPERM, EROFS): empty when the save failed otherwise.
  std::string folder;
  // The system's own text for the error ("File too large", "No space left on device").
  std::string Reason() const;
};

// False (with the reason in failure, if given) when the file could not be written; the old
// file, if any, is then as it was and no temporary file is left behind. The new file gets the
// permissions (and, where the user may set it, the group) of the old one, or rw-r--r-- within
// the process's umask.
//
// A path that is a symbolic link (or a chain of them, or one that passes through linked folders)
// saves the file it finally names, with the temporary file in that file's folder; the link stays
// a link, and one whose file is not there yet creates it. Links are followed only where the
// system would open through them, and at most 40 (ELOOP, "Too many levels of symbolic links"):
// a link in a sticky folder that others may write (as /tmp) only when it belongs to the user or
// to the folder's owner (EACCES, "Permission denied", otherwise), whether or not the system's own
// protection is switched on. A link of /proc that stands for an open file (/proc/self/fd/N) saves
// that file only while the name it shows still leads to it: one whose file was deleted (or
// replaced) is refused (ENOENT), as no file is made under the name it shows. An existing file the
// user may not write is refused (EACCES) before anything is written, as opening it for writing
// would be, and so is anything that is not a regular file (notAFile), which stays as it is. Every
// name and path that the system opens can be saved; a path of PATH_MAX bytes or more, which it
// does not open, is refused (ENAMETOOLONG).
bool SaveFileReplacing(const std::string& path, std::string_view bytes, SaveFailure* failure = nullptr);

// The rule by which the system follows a symbolic link: a link that lies in a sticky folder that
// others may write is followed only by its owner, or when it belongs to the folder's owner.
bool MayFollowLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t follower);

namespace save_file_testing {
// Called once the bytes are written and flushed, before the file gets a name in the folder:
// a test ends a child process there to see what a killed save leaves. Null: none.
void SetInterruption(void (*hook)());
// Called when the temporary file has its hidden name, just before it is renamed over the file:
// a test changes the folder there. Null: none.
void SetBeforeRename(void (*hook)());
// False makes the saves behave as on a file system without unnamed files. True by default.
void SetUnnamedFilesAvailable(bool available);
}  // namespace save_file_testing

}  // namespace plat
