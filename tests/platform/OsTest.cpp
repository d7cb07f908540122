#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/LockKeys.h"
#include "platform/os/ProgramFolder.h"
#include "platform/os/ReadFile.h"
#include "platform/os/SaveFile.h"
#include "support/ChildProcess.h"
#include "support/InPlaceWriter.h"
#include "support/NormalUser.h"
#include "support/SteppedStamps.h"
#include "support/TempDir.h"

using varn_test::ReadBytes;
using varn_test::TempDir;

TEST(ProgramFolder, IsTheExecutablesFolderUnlessSet) {
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(plat::ProgramFolder(), exe.parent_path().string());
  plat::SetProgramFolder("/tmp/somewhere/");
  EXPECT_EQ(plat::ProgramFolder(), "/tmp/somewhere");
  plat::SetProgramFolder("");
  EXPECT_EQ(plat::ProgramFolder(), exe.parent_path().string());
}

TEST(ProgramFolder, SettingsFoldersAreMadePrivate) {
  TempDir dir;
  const auto folder = dir / "config" / "varn";
  ASSERT_TRUE(plat::CreatePrivateFolder(folder.string()));
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder that is there already is left as it is; a plain file is no folder.
  chmod(folder.c_str(), 0750);
  EXPECT_TRUE(plat::CreatePrivateFolder(folder.string() + "/"));
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  EXPECT_FALSE(plat::CreatePrivateFolder(dir.Write("file", "x").string() + "/varn"));
}

namespace {

// Every save runs both ways: through an unnamed file, and as on a file system without one.
class SaveFileModes : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { plat::save_file_testing::SetUnnamedFilesAvailable(GetParam()); }
  void TearDown() override {
    plat::save_file_testing::SetUnnamedFilesAvailable(true);
    plat::save_file_testing::SetInterruption(nullptr);
  }
};

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the interruption hook saw: the permissions and folders of the files that the process
// held open in the watched folder (the temporary file, named or not).
std::string g_watchedFolder;
std::vector<mode_t> g_openModes;
std::vector<std::string> g_openFolders;
void RecordOpenModes() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (error || target.string().rfind(g_watchedFolder + "/", 0) != 0) continue;
    struct stat st {};
    if (fstat(std::stoi(entry.path().filename().string()), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    g_openModes.push_back(st.st_mode & 07777);
    g_openFolders.push_back(target.parent_path().string());
  }
}

mode_t DefaultMode() {
  const mode_t mask = umask(022);
  umask(mask);
  return 0644 & ~mask;
}

// A Unix-domain socket bound at a path while the object lives.
class SocketFile {
 public:
  explicit SocketFile(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  }
  ~SocketFile() { close(fd_); }
  SocketFile(const SocketFile&) = delete;
  SocketFile& operator=(const SocketFile&) = delete;

 private:
  int fd_;
};

// The hidden temporary files of saves below a folder.
std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(entry.path().string());
  return found;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Both, SaveFileModes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "UnnamedFile" : "NamedFile"; });

TEST_P(SaveFileModes, ReplacesWholeAndKeepsPermissions) {
  TempDir dir;
  const std::string path = (dir / "a.xml").string();
  plat::SaveFailure failure;
  ASSERT_TRUE(plat::SaveFileReplacing(path, std::string("new\0file", 8), &failure)) << failure.Reason();
  EXPECT_EQ(ReadBytes(path), std::string("new\0file", 8));

  chmod(path.c_str(), 0640);
  // The temporary file holds the old file's permissions already while it is written.
  g_watchedFolder = dir.Path().string();
  g_openModes.clear();
  plat::save_file_testing::SetInterruption(&RecordOpenModes);
  ASSERT_TRUE(plat::SaveFileReplacing(path, "second", &failure)) << failure.Reason();
  EXPECT_EQ(g_openModes, std::vector<mode_t>{0640});
  EXPECT_EQ(ReadBytes(path), "second");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"a.xml"});
}

namespace {

// Makes the calling (child) process one on a system that cannot open a run of folders at once:
// the call that does it fails as on a kernel without it.
bool WithoutOpeningFoldersAtOnce() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Each row of links saved through, as the test below says.
void SaveThroughLinks() {
  namespace fs = std::filesystem;
  TempDir dir;
  chmod(dir.Path().c_str(), 0711);  // the normal user of the refusals passes through
  // Another file system for the link that leads there, where there is one.
  std::string otherPattern = "/dev/shm/varn-save-XXXXXX";
  const bool haveOther = mkdtemp(otherPattern.data()) != nullptr;
  const std::string other = haveOther ? otherPattern : "";
  struct stat here {}, there {};
  const bool otherFileSystem = haveOther && stat(dir.Path().c_str(), &here) == 0 &&
                               stat(other.c_str(), &there) == 0 && here.st_dev != there.st_dev;
  if (haveOther) chmod(other.c_str(), 0777);
  const bool root = geteuid() == 0;
  constexpr uid_t kNobody = varn_test::AsNormalUser::kNobody;

  // A chain of links c0 -> c1 -> ... -> plain.xml (or another end, as the folder real).
  auto chain = [](int links, const std::string& end = "plain.xml") {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < links; ++i)
      out.emplace_back("c" + std::to_string(i), i + 1 < links ? "c" + std::to_string(i + 1) : end);
    return out;
  };
  // Each row works in a folder of its own: plain.xml and real/target.xml hold "old" with mode
  // 0640, real/special is what `special` says, shared/ is a folder with the mode `shared`; "%" in
  // a link's text stands for the row's folder, "^" for the other file system's.
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, the text it holds
    const char* saved;
    const char* written;  // the file that then holds the new bytes ("^" on the other file system)
    int error;            // 0: saved
    bool readOnly = false;      // the file finally named is read-only, saved as a normal user
    mode_t special = 0;         // real/special: a FIFO, a device, a socket or a folder
    mode_t shared = 0755;       // the mode of shared/
    bool sharedByNobody = false;
    bool linksByNobody = false;
  };
  const Row rows[] = {
      {"a link beside its file", {{"link.xml", "plain.xml"}}, "link.xml", "plain.xml", 0},
      {"a link into another folder", {{"link.xml", "%/real/target.xml"}}, "link.xml", "real/target.xml", 0},
      {"a chain, each link relative to its own folder",
       {{"a.xml", "real/b.xml"}, {"real/b.xml", "target.xml"}}, "a.xml", "real/target.xml", 0},
      {"a folder of the path that is a link", {{"linked", "real"}}, "linked/target.xml", "real/target.xml", 0},
      {"folders of the path that are links, first, amid and last in their runs, with . and ..",
       {{"top", "."}, {"real/in", "../real"}}, "top/top/real/in/in/target.xml", "real/target.xml", 0},
      {"a chain of 40 linked folders", chain(40, "real"), "c0/target.xml", "real/target.xml", 0},
      {"a chain of 41 linked folders", chain(41, "real"), "c0/target.xml", nullptr, ELOOP},
      {"a link onto another file system", {{"link.xml", "^/target.xml"}}, "link.xml", "^/target.xml", 0},
      {"a link whose file is not there yet", {{"link.xml", "real/new.xml"}}, "link.xml", "real/new.xml", 0},
      {"a chain of 40 links", chain(40), "c0", "plain.xml", 0},
      {"a chain of 41 links", chain(41), "c0", nullptr, ELOOP},
      {"a chain that never ends", {{"a.xml", "b.xml"}, {"b.xml", "a.xml"}}, "a.xml", nullptr, ELOOP},
      {"a file the user may not write", {}, "plain.xml", nullptr, EACCES, true},
      {"a link to a file the user may not write", {{"link.xml", "real/target.xml"}}, "link.xml", nullptr, EACCES,
       true},
      // A shared sticky folder, as /tmp.
      {"another user's link in a shared sticky folder", {{"shared/link.xml", "%/plain.xml"}}, "shared/link.xml",
       nullptr, EACCES, false, 0, 01777, false, true},
      {"another user's link as a folder of the path in a shared sticky folder", {{"shared/linked", "%/real"}},
       "shared/linked/target.xml", nullptr, EACCES, false, 0, 01777, false, true},
      {"a chain whose second link is another user's in a shared sticky folder",
       {{"a.xml", "shared/b.xml"}, {"shared/b.xml", "%/plain.xml"}}, "a.xml", nullptr, EACCES, false, 0, 01777, false,
       true},
      {"the folder owner's link in a shared sticky folder", {{"shared/link.xml", "%/plain.xml"}}, "shared/link.xml",
       "plain.xml", 0, false, 0, 01777, true, true},
      {"the folder owner's link as a folder of the path in a shared sticky folder", {{"shared/linked", "%/real"}},
       "shared/linked/target.xml", "real/target.xml", 0, false, 0, 01777, true, true},
      {"the user's own link in another user's shared sticky folder", {{"shared/link.xml", "%/plain.xml"}},
       "shared/link.xml", "plain.xml", 0, false, 0, 01777, true, false},
      {"another user's link in a sticky folder that others may not write", {{"shared/link.xml", "%/plain.xml"}},
       "shared/link.xml", "plain.xml", 0, false, 0, 01775, false, true},
      {"another user's link in a shared folder that is not sticky", {{"shared/link.xml", "%/plain.xml"}},
       "shared/link.xml", "plain.xml", 0, false, 0, 0777, false, true},
      // Not regular files.
      {"a FIFO", {}, "real/special", nullptr, EINVAL, false, S_IFIFO},
      {"a link to a FIFO", {{"link.xml", "real/special"}}, "link.xml", nullptr, EINVAL, false, S_IFIFO},
      {"a link to a device", {{"link.xml", "real/special"}}, "link.xml", nullptr, EINVAL, false, S_IFCHR},
      {"a link to a socket", {{"link.xml", "real/special"}}, "link.xml", nullptr, EINVAL, false, S_IFSOCK},
      {"a link to a folder", {{"link.xml", "real/special"}}, "link.xml", nullptr, EISDIR, false, S_IFDIR},
      {"a folder, named with a slash at its end", {}, "real/", nullptr, EISDIR, false, 0},
  };
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path folder = dir / ("row" + std::to_string(number++));
    auto place = [&](std::string text) {
      if (!text.empty() && text[0] == '%') text = folder.string() + text.substr(1);
      if (!text.empty() && text[0] == '^') text = other + text.substr(1);
      return text;
    };
    const bool elsewhere = row.written && row.written[0] == '^';
    if (elsewhere && !otherFileSystem) {
      std::printf("[  SKIPPED ] %s: no other file system at /dev/shm\n", row.name);
      continue;
    }
    // Files of another user, and device nodes, only root can make.
    if (!root && (row.sharedByNobody || row.linksByNobody || row.special == S_IFCHR)) {
      std::printf("[  SKIPPED ] %s: needs root to make\n", row.name);
      continue;
    }
    fs::create_directories(folder / "real");
    fs::create_directories(folder / "shared");
    std::vector<fs::path> olds = {folder / "plain.xml", folder / "real" / "target.xml"};
    if (elsewhere) olds.push_back(fs::path(other) / "target.xml");
    for (const fs::path& old : olds) {
      std::ofstream(old) << "old";
      chmod(old.c_str(), row.readOnly ? 0444 : 0640);
    }
    const fs::path special = folder / "real" / "special";
    std::optional<SocketFile> socketFile;
    switch (row.special) {
      case S_IFIFO: ASSERT_EQ(mkfifo(special.c_str(), 0666), 0); break;
      case S_IFCHR: ASSERT_EQ(mknod(special.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); break;
      case S_IFSOCK: socketFile.emplace(special.string()); break;
      case S_IFDIR: fs::create_directories(special / "inner"); break;
      default: break;
    }
    const fs::path written = row.written ? fs::path(place(elsewhere ? row.written : "%/" + std::string(row.written))) : "";
    for (const auto& [link, text] : row.links) {
      ASSERT_EQ(symlink(place(text).c_str(), (folder / link).c_str()), 0);
      if (row.linksByNobody) {
        ASSERT_EQ(lchown((folder / link).c_str(), kNobody, kNobody), 0);
      }
    }
    chmod((folder / "shared").c_str(), row.shared);
    if (row.sharedByNobody) {
      ASSERT_EQ(chown((folder / "shared").c_str(), kNobody, kNobody), 0);
    }
    if (row.readOnly) {
      // Without the refusal the normal user could replace the file: its folders are open to it.
      chmod(folder.c_str(), 0777);
      chmod((folder / "real").c_str(), 0777);
    }

    g_watchedFolder = elsewhere ? other : folder.string();
    g_openFolders.clear();
    plat::save_file_testing::SetInterruption(&RecordOpenModes);
    plat::SaveFailure failure;
    bool saved;
    {
      std::optional<varn_test::AsNormalUser> user;
      if (row.readOnly) {
        user.emplace();
        ASSERT_TRUE(user->Normal());
      }
      saved = plat::SaveFileReplacing((folder / row.saved).string(), "new", &failure);
    }
    plat::save_file_testing::SetInterruption(nullptr);

    EXPECT_EQ(saved, row.error == 0) << failure.Reason();
    if (row.written) {
      EXPECT_EQ(ReadBytes(written), "new");
      struct stat st {};
      EXPECT_EQ(stat(written.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, written.filename() == "new.xml" ? DefaultMode() : 0640u);
      // The temporary file was made beside the file it replaced.
      EXPECT_EQ(g_openFolders, std::vector<std::string>{written.parent_path().string()});
    } else {
      EXPECT_EQ(failure.code, row.error);
      EXPECT_FALSE(failure.created);
      EXPECT_EQ(failure.folder, "");
      const std::map<int, std::string> reasons = {{EACCES, "Permission denied"},
                                                  {ELOOP, "Too many levels of symbolic links"},
                                                  {EISDIR, "Is a directory"}};
      if (reasons.contains(row.error)) {
        EXPECT_EQ(failure.Reason(), reasons.at(row.error));
      }
      EXPECT_EQ(failure.notAFile, row.error == EISDIR ? mode_t(S_IFDIR) : row.special);
      // Refused before anything was written.
      EXPECT_TRUE(g_openFolders.empty());
    }
    for (const fs::path& old : olds) {
      if (old != written) {
        EXPECT_EQ(ReadBytes(old), "old") << old;
      }
    }
    if (row.special) {
      struct stat st {};
      EXPECT_EQ(lstat(special.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, row.special);
    }
    for (const auto& [link, text] : row.links) {
      std::error_code error;
      EXPECT_EQ(fs::read_symlink(folder / link, error).string(), place(text)) << link;
    }
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
    if (haveOther) {
      EXPECT_EQ(Temporaries(other), std::vector<std::string>{});
    }
    if (elsewhere) fs::remove(fs::path(other) / "target.xml");
  }
  if (haveOther) fs::remove_all(other);
}

}  // namespace

// Where a save lands. A symbolic link (a chain too, one into another folder or onto another file
// system, one that is a folder of the path) is followed to the file it finally names: that file
// is replaced, keeping its permissions, through a temporary file in its own folder, and the link
// stays a link; a link whose file is not there yet creates it. At most 40 links are followed, and
// a link in a sticky folder that others may write only when it belongs to the user or to the
// folder's owner, as the system's protection of such folders follows them (switched on or not).
// Refused before anything is written, with the system's reason: an existing file the user may not
// write, also through a link (under root, run as nobody: root may write any file, as with every
// editor), and what is not a regular file (a FIFO, a device, a socket, a folder), which stays as
// it is. All of it also where the system cannot open a run of folders at once (a kernel without
// the call, or a filter of the calls a process may make that refuses it), and the folders of the
// path are opened one by one, each refusing a link.
TEST_P(SaveFileModes, FollowsLinksWhereTheSystemWouldAndRefusesWhatTheUserMayNotReplace) {
  // First in a child on a system that opens the folders one by one (a failing row is told there).
  const varn_test::ChildEnd end = varn_test::RunInChild([] {
    if (!WithoutOpeningFoldersAtOnce()) return 2;
    SaveThroughLinks();
    std::fflush(stdout);
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << " (1: a row failed, as told above; 2: no filter of calls)";
  SaveThroughLinks();

  // The rule by itself, for the users that a normal user's test cannot make: the link's owner,
  // the folder's mode and owner, the one who follows.
  struct Rule {
    uid_t link;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t follower;
    bool follows;
  };
  const Rule rules[] = {
      {7, 01777, 0, 5, false}, {7, 01777, 7, 5, true}, {5, 01777, 0, 5, true},
      {7, 01775, 0, 5, true},  {7, 0777, 0, 5, true},  {7, 01757, 0, 5, false},
  };
  for (const Rule& r : rules) {
    EXPECT_EQ(plat::MayFollowLink(r.link, r.folderMode, r.folderOwner, r.follower), r.follows)
        << r.link << " " << std::oct << r.folderMode << std::dec << " " << r.folderOwner << " " << r.follower;
  }
}

// A file-size limit (as a full disk) ends the write with the system's reason: the process is not
// killed, the old file stays whole and no temporary file is left.
TEST_P(SaveFileModes, AFileSizeLimitFailsTheSaveWithItsReason) {
  TempDir dir;
  const auto path = dir.Write("a.xml", "old contents");
  const varn_test::ChildEnd end = varn_test::RunInChild([&] {
    varn_test::LimitFileSize(4096);
    plat::SaveFailure failure;
    if (plat::SaveFileReplacing(path.string(), std::string(10000, 'n'), &failure)) return 1;
    if (!failure.created || failure.code != EFBIG || failure.Reason() != "File too large") return 2;
    // The signal the limit raised is gone and the thread's mask is as it was.
    sigset_t pending, mask;
    sigpending(&pending);
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&pending, SIGXFSZ) || sigismember(&mask, SIGXFSZ) ? 3 : 0;
  });
  EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << " (1: saved, 2: another reason, 3: signal left)";
  EXPECT_EQ(ReadBytes(path), "old contents");
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"a.xml"});
}

// A save killed after its bytes are written: through an unnamed file nothing of it is left; as
// on a file system without one, its hidden temporary file is removed by the next save. A name too
// long to be kept whole in the temporary's name (85 Chinese characters, 255 bytes) is cut before
// a whole character, and the next save still knows the temporary as its own.
TEST_P(SaveFileModes, ASaveKilledHalfWayLeavesNothingBehind) {
  std::string chinese;
  for (int i = 0; i < 85; ++i) chinese += "项";
  struct Row {
    const char* what;
    std::string name;
    std::string kept;  // of the name, in the hidden temporary's
  };
  const Row rows[] = {{"a short name", "a.xml", "a.xml"}, {"a name of 255 bytes", chinese, chinese.substr(0, 77 * 3)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    const auto path = dir.Write(row.name, "old contents");
    const varn_test::ChildEnd end = varn_test::RunInChild([&] {
      plat::save_file_testing::SetInterruption([] { _exit(9); });
      plat::SaveFileReplacing(path.string(), "new contents");
      return 0;
    });
    ASSERT_TRUE(end.exited && end.code == 9) << end.Describe();
    EXPECT_EQ(ReadBytes(path), "old contents");
    const std::vector<std::string> left = Entries(dir.Path());
    if (GetParam()) {
      EXPECT_EQ(left, std::vector<std::string>{row.name});
    } else {
      ASSERT_EQ(left.size(), 2u);
      EXPECT_EQ(left[0].rfind("." + row.kept + ".", 0), 0u) << left[0];
      EXPECT_LE(left[0].size(), size_t(NAME_MAX));
    }
    ASSERT_TRUE(plat::SaveFileReplacing(path.string(), "new contents"));
    EXPECT_EQ(ReadBytes(path), "new contents");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{row.name});
  }
}

// Only the temporary files of this file whose process has ended are removed.
TEST(SaveFile, RemovesTheTemporaryFilesOfEndedSavesOnly) {
  TempDir dir;
  // A process that has ended: a child that exits at once and is reaped.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  ASSERT_GT(ended, 0);
  const std::string endedName = ".a.xml." + std::to_string(ended) + ".tmp-abcdef";
  const std::vector<std::string> kept = {".a.xml.1.tmp-abcdef",  // process 1 runs
                                         ".b.xml." + std::to_string(ended) + ".tmp-abcdef",  // another file's
                                         ".a.xml." + std::to_string(ended) + ".tmp-abc",  // not a name a save gives
                                         "a.xml.tmp-abcdef"};
  dir.Write(endedName, "x");
  for (const std::string& name : kept) dir.Write(name, "x");
  ASSERT_TRUE(plat::SaveFileReplacing((dir / "a.xml").string(), "saved"));
  std::vector<std::string> expected = kept;
  expected.push_back("a.xml");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir.Path()), expected);
}

TEST_P(SaveFileModes, FailuresSayWhetherTheFileWasMadeAndWhy) {
  TempDir dir;
  chmod(dir.Path().c_str(), 0711);  // the normal user below passes through
  plat::SaveFailure failure;
  // A folder that does not exist.
  EXPECT_FALSE(plat::SaveFileReplacing((dir / "none" / "a.xml").string(), "x", &failure));
  EXPECT_FALSE(failure.created);
  EXPECT_EQ(failure.code, ENOENT);
  EXPECT_EQ(failure.folder, "");
  // A file the user may write in a folder the user may not: the temporary file cannot be made
  // there, and the failure names the folder.
  const auto locked = dir / "locked";
  std::filesystem::create_directories(locked);
  const auto path = dir.Write("locked/a.xml", "old");
  chmod(path.c_str(), 0666);
  chmod(locked.c_str(), 0555);
  {
    varn_test::AsNormalUser user;
    ASSERT_TRUE(user.Normal());
    EXPECT_FALSE(plat::SaveFileReplacing(path.string(), "x", &failure));
  }
  EXPECT_FALSE(failure.created);
  EXPECT_EQ(failure.code, EACCES);
  EXPECT_EQ(failure.folder, locked.string());
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Entries(locked), std::vector<std::string>{"a.xml"});
}

// Every name and path that the system opens is saved, new and over the old file, however long
// the name (up to 255 bytes, in any script) and the path (up to 4,095 bytes): the hidden
// temporary's name stays within the limit for a name, and no step names the temporary by a path
// longer than the file's. What the system refuses is refused with its reason, and nothing is made.
TEST_P(SaveFileModes, SavesUnderEveryNameAndPathTheSystemOpens) {
  namespace fs = std::filesystem;
  TempDir dir;
  auto chinese = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "项";
    return text;
  };
  struct Row {
    const char* what;
    std::string name;
    size_t pathBytes;  // 0: the name in the test's folder; else a path this long, through folders
    int error;         // 0: saved
  };
  const Row rows[] = {
      {"a name of 255 bytes", std::string(255, 'n'), 0, 0},
      {"a name of 240 bytes", std::string(236, 'n') + ".qmw", 0, 0},
      {"80 Chinese characters and .qmw", chinese(80) + ".qmw", 0, 0},
      {"85 Chinese characters, 255 bytes", chinese(85), 0, 0},
      {"a path of 4,095 bytes", std::string(100, 'n') + ".qmw", 4095, 0},
      {"a path of 4,095 bytes with a name of 255 bytes", std::string(255, 'n'), 4095, 0},
      {"a name of 256 bytes", std::string(256, 'n'), 0, ENAMETOOLONG},
      {"a path of 4,096 bytes", std::string(100, 'n') + ".qmw", 4096, ENAMETOOLONG},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Folders of at most 200 bytes down to where the name makes the path as long as the row says.
    std::string folder = (dir / row.what).string();
    fs::create_directories(folder);
    if (row.pathBytes > 0) {
      auto gap = [&] { return row.pathBytes - folder.size() - 1 - row.name.size(); };
      while (gap() > 202) folder += "/" + std::string(200, 'd');
      folder += "/" + std::string(gap() - 1, 'd');
      ASSERT_TRUE(fs::create_directories(folder));
    }
    const std::string path = folder + "/" + row.name;
    ASSERT_TRUE(row.pathBytes == 0 || path.size() == row.pathBytes);
    plat::SaveFailure failure;
    for (const char* bytes : {"first", "second"}) {
      const bool saved = plat::SaveFileReplacing(path, bytes, &failure);
      EXPECT_EQ(saved, row.error == 0) << failure.Reason();
      if (!saved) break;
      EXPECT_EQ(ReadBytes(path), bytes);
    }
    EXPECT_EQ(failure.code, row.error);
    if (row.error == ENAMETOOLONG) {
      EXPECT_FALSE(failure.created);
      EXPECT_EQ(failure.Reason(), "File name too long");
    }
    EXPECT_EQ(Entries(folder), row.error ? std::vector<std::string>{} : std::vector<std::string>{row.name});
  }
}

// /proc/self/fd/N saves the file that the process holds open as long as the name that the link
// shows still leads to it. Once that file is deleted, or another file took its name, the link
// shows "<name> (deleted)": the save is refused as the file is gone, no file is made under that
// name, and the file that has the name now stays as it is.
TEST_P(SaveFileModes, AnOpenFileIsSavedThroughProcOnlyWhileItIsThere) {
  struct Row {
    const char* what;
    bool deleted;
    bool replaced;
  };
  const Row rows[] = {
      {"the file is there", false, false},
      {"the file was deleted", true, false},
      {"another file took the file's name", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    const auto path = dir.Write("a.qmw", "old");
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    if (row.deleted) unlink(path.c_str());
    if (row.replaced) {
      ASSERT_EQ(rename(dir.Write("b.qmw", "other").c_str(), path.c_str()), 0);
    }
    plat::SaveFailure failure;
    const bool saved = plat::SaveFileReplacing("/proc/self/fd/" + std::to_string(fd), "new", &failure);
    close(fd);
    const bool there = !row.deleted && !row.replaced;
    EXPECT_EQ(saved, there) << failure.Reason();
    if (!there) {
      EXPECT_EQ(failure.code, ENOENT);
      EXPECT_FALSE(failure.created);
    }
    EXPECT_EQ(Entries(dir.Path()), row.deleted ? std::vector<std::string>{} : std::vector<std::string>{"a.qmw"});
    if (!row.deleted) {
      EXPECT_EQ(ReadBytes(path), there ? "new" : "other");
    }
  }
}

namespace {

// What a race does to the saved file's folder once the temporary file has its hidden name, just
// before the rename: the folder work/ (holding a.qmw) is renamed to moved/, put back as a link to
// other/ (holding its own a.qmw), or its file replaced by a folder.
struct FolderRace {
  bool moveFolder;
  bool linkToOther;
  bool fileToFolder;
};
FolderRace g_race;
std::filesystem::path g_raceRoot;

void RaceOnTheFolder() {
  const auto work = g_raceRoot / "work";
  const auto moved = g_raceRoot / "moved";
  auto folder = work;
  if (g_race.moveFolder) {
    std::filesystem::rename(work, moved);
    folder = moved;
  }
  if (g_race.linkToOther) std::filesystem::create_directory_symlink(g_raceRoot / "other", work);
  if (g_race.fileToFolder) {
    std::filesystem::remove(folder / "a.qmw");
    std::filesystem::create_directory(folder / "a.qmw");
  }
}

}  // namespace

// A save whose folder is renamed or replaced while it runs renames its temporary file in the
// folder it was made in, wherever that folder went, and a rename that fails removes it from
// there: no temporary file is left behind, in the old folder or in what took its name.
TEST_P(SaveFileModes, ARaceOnTheFolderLeavesNoTemporaryFileBehind) {
  namespace fs = std::filesystem;
  struct Row {
    const char* what;
    FolderRace race;
    const char* written;  // the file that then holds the new bytes; null: the save fails (EISDIR)
  };
  const Row rows[] = {
      {"the folder renamed", {true, false, false}, "moved/a.qmw"},
      {"the folder replaced by a link to another folder", {true, true, false}, "moved/a.qmw"},
      {"the file replaced by a folder", {false, false, true}, nullptr},
      {"the folder renamed and its file replaced by a folder", {true, false, true}, nullptr},
      {"the folder replaced by a link and its file by a folder", {true, true, true}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    fs::create_directories(dir / "work");
    fs::create_directories(dir / "other");
    dir.Write("work/a.qmw", "old");
    dir.Write("other/a.qmw", "other");
    g_race = row.race;
    g_raceRoot = dir.Path();
    plat::save_file_testing::SetBeforeRename(&RaceOnTheFolder);
    plat::SaveFailure failure;
    const bool saved = plat::SaveFileReplacing((dir / "work" / "a.qmw").string(), "new", &failure);
    plat::save_file_testing::SetBeforeRename(nullptr);
    EXPECT_EQ(saved, row.written != nullptr) << failure.Reason();
    if (row.written) {
      EXPECT_EQ(ReadBytes(dir / row.written), "new");
    } else {
      EXPECT_TRUE(failure.created);
      EXPECT_EQ(failure.code, EISDIR);
    }
    EXPECT_EQ(ReadBytes(dir / "other" / "a.qmw"), "other");
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
  }
}

// The same for a folder that the process holds open, as a folder of the path
// (/proc/self/fd/N/a.qmw): once the folder is deleted, the link shows "<folder> (deleted)", and a
// folder of that name is not the one the link stands for.
TEST_P(SaveFileModes, AnOpenFolderIsSavedIntoThroughProcOnlyWhileItIsThere) {
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "the folder was deleted" : "the folder is there");
    TempDir dir;
    std::filesystem::create_directory(dir / "work");
    const auto path = dir.Write("work/a.qmw", "old");
    const int fd = open((dir / "work").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto lookalike = dir / "work (deleted)";
    if (deleted) {
      std::filesystem::remove_all(dir / "work");
      std::filesystem::create_directory(lookalike);
      dir.Write("work (deleted)/a.qmw", "other");
    }
    plat::SaveFailure failure;
    const bool saved = plat::SaveFileReplacing("/proc/self/fd/" + std::to_string(fd) + "/a.qmw", "new", &failure);
    close(fd);
    EXPECT_EQ(saved, !deleted) << failure.Reason();
    if (deleted) {
      EXPECT_EQ(failure.code, ENOENT);
      EXPECT_FALSE(failure.created);
      EXPECT_EQ(ReadBytes(lookalike / "a.qmw"), "other");
      EXPECT_EQ(Entries(lookalike), std::vector<std::string>{"a.qmw"});
    } else {
      EXPECT_EQ(ReadBytes(path), "new");
      EXPECT_EQ(Entries(dir / "work"), std::vector<std::string>{"a.qmw"});
    }
  }
}

// Files are read whole, and only regular files: whatever else a path names is refused at once,
// before anything waits on it (a child with an alarm shows a read that would block).
TEST(ReadRegularFile, ReadsRegularFilesWholeAndRefusesAnythingElseAtOnce) {
  TempDir dir;
  for (size_t size : {size_t(0), size_t(1), size_t(65536), size_t(200001)}) {
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i) content[i] = char(i * 13);
    const auto path = dir.Write("f" + std::to_string(size), content);
    std::string text;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadRegularFile(path.string(), text, size));
    ASSERT_TRUE(plat::ReadRegularFile(path.string(), bytes, size));
    EXPECT_EQ(text, content);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    int error = 0;
    if (size > 0) {
      EXPECT_FALSE(plat::ReadRegularFile(path.string(), text, size - 1, &error));
      EXPECT_EQ(error, EFBIG);
    }
  }

  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string others[] = {fifo, "/dev/zero", "/dev/null", dir.Path().string()};
  for (const std::string& path : others) {
    const varn_test::ChildEnd end = varn_test::RunInChild([&] {
      alarm(10);
      std::string bytes;
      int error = 0;
      return !plat::ReadRegularFile(path, bytes, bytes.max_size(), &error) && error == EINVAL ? 0 : 1;
    });
    EXPECT_TRUE(end.exited && end.code == 0) << path << ": " << end.Describe();
  }
  int error = 0;
  std::string bytes;
  EXPECT_FALSE(plat::ReadRegularFile((dir / "none").string(), bytes, 10, &error));
  EXPECT_EQ(error, ENOENT);
}

// A file's stamp is one that every later write changes, in whatever steps the file system stamps
// times (as this one stamps, to the clock's tick, in 10 ms as exFAT, in whole seconds, in two
// seconds as FAT): a file written within the present step of its change time (where a second
// write within it may leave the times as they are) is stamped once that step is over, after a
// wait no longer than the step; a file changed seconds ago, or stamped far ahead of the clock, is
// stamped at once, and so is one whose modification time a program set to the present second (as
// touch, tar, unzip and cp -p set it) where changes are stamped finer. A file written again and
// again through the wait, each time within the step it looks at, gets no stamp once the longest
// step and a few ticks are over (a stamp only where the writer paused as a step ended, and then
// one whose step is over). Its size and times come from one look.
TEST(ReadRegularFile, AStampIsTakenOnceTheStepOfTheFilesLastChangeIsOver) {
  const int64_t tick = plat::StampTick();
  const int64_t second = varn_test::kWholeSecond;
  constexpr int64_t kNoTime = -1;
  struct Case {
    const char* name;
    int64_t step;   // the step in which stamps are presented, 0 as they are
    int64_t shift;  // added to the times of the stamp taken at the open; 0: they are the file's
    int64_t modifiedTo = kNoTime;  // the modification time set to the present second plus this, early in that second
    bool rewritten = false;        // written again at each look, as another program keeps writing it
  };
  const Case cases[] = {
      {"written now, stamped as this system stamps", 0, 0},
      {"written now, stamped to the clock's tick", tick, 0},
      {"written now, stamped in 10 ms steps", second / 100, 0},
      {"written now, stamped in whole seconds", second, 0},
      {"written now, stamped in two-second steps", 2 * second, 0},
      {"changed seconds ago, stamped in whole seconds", second, -5 * second},
      {"stamped a minute ahead of the clock, in whole seconds", second, 60 * second},
      {"its modification time set to the present second, stamped as this system stamps", 0, 0, 0},
      {"written again and again, stamped in whole seconds", second, 0, kNoTime, true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<varn_test::SteppedStamps> stepped;
    if (c.step > 0) stepped.emplace(c.step);
    const auto path = dir.Write("written-now", "four");
    if (c.modifiedTo != kNoTime) {
      const int64_t present = varn_test::RealNow() / second * second + c.modifiedTo;
      const timespec times[2] = {{0, UTIME_OMIT}, {time_t(present / second), long(present % second)}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // The waits on a clock that moves only as the reader waits; the file written again at each
    // wait where another program keeps writing it.
    varn_test::FileWaits waits;
    if (c.rewritten) waits.RewriteAtEachWait(path.string(), "four", 4, c.step);
    plat::FileStamp taken;
    const int fd = plat::OpenRegularFile(path.string(), taken);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(taken.size, 4);
    taken.modified += c.shift;
    taken.changed += c.shift;
    const std::optional<plat::FileStamp> settled = plat::SettledStamp(fd, taken);
    const int64_t waited = waits.Waited();
    const int64_t step = std::max(c.step, tick);
    // The step its change time shows: the coarsest of the steps file systems stamp in of which it
    // is a whole multiple (a finer stamp may be one by chance), at least the tick.
    int64_t shown = tick;
    for (const int64_t coarse : {2 * second, second, second / 100}) {
      if (coarse > shown && taken.changed % coarse == 0) shown = coarse;
    }
    if (c.rewritten) {
      EXPECT_FALSE(waits.RewritesFailed());
      EXPECT_FALSE(settled) << "a stamp taken of a file written within its step at every look";
      EXPECT_EQ(waited, plat::LongestFileWait());
    } else if (!settled) {
      ADD_FAILURE() << "no stamp of a file that nobody writes";
    } else if (c.shift != 0) {
      EXPECT_EQ(*settled, taken);
      EXPECT_EQ(waited, 0);
    } else {
      EXPECT_EQ(settled->changed, taken.changed) << "a stamp other than the file's";
      EXPECT_LE(waited, shown + 2 * tick) << "waited longer than the step of its change and two ticks";
      EXPECT_GE(waits.Now(), settled->changed + step) << "stamped before the step of its change was over";
      EXPECT_EQ(plat::StampFile(fd), *settled);
      // Written again at the present time of that clock: the stamp is another.
      waits.RewriteAtEachWait(path.string(), "four", 4, c.step);
      ASSERT_FALSE(waits.RewritesFailed());
      EXPECT_NE(plat::StampFile(fd), *settled) << "a write after the stamp left it as it was";
    }
    plat::CloseFile(fd);
  }
}

// Where a file system stamps whole seconds, a write within the second of the last leaves both
// times as they were: the stamp differs still by the size that write left, or by the modification
// time that a program set back (as a copy does that keeps its source's times).
TEST(ReadRegularFile, WithinOneSecondAStampDiffersByItsSizeOrItsModificationTime) {
  // Every change within the one step of the change time, as the file system presents it.
  struct OneStep : varn_test::FileWaits {
    void Present(int, plat::FileStamp& stamp) override {
      stamp.changed = 0;
      stamp.modified -= stamp.modified % varn_test::kWholeSecond;
    }
  } oneStep;
  TempDir dir;
  const auto path = dir.Write("file", "four");
  struct Case {
    const char* name;
    std::function<bool()> change;
  };
  const Case cases[] = {
      {"written at another size", [&] { return varn_test::WriteInPlace(path.string(), "fives", 5); }},
      {"its modification time set back an hour",
       [&] {
         const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
         return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(varn_test::WriteInPlace(path.string(), "four", 4));
    plat::FileStamp opened;
    const int fd = plat::OpenRegularFile(path.string(), opened);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(c.change());
    const plat::FileStamp now = plat::StampFile(fd);
    plat::CloseFile(fd);
    EXPECT_NE(now, opened);
  }
}

// Every wait of a reader of a file from one state ends on a clock that only goes forward, at its
// bound exactly: the wait for another program to let go of the file it holds open for writing
// (then refused as being written), and the wait for a stamp that another program keeps changing
// (then refused as never settled), whether the system's clock stays, is set back an hour or on an
// hour at the first wait. A writer that lets go at the reader's first retry, having written the
// file longer, gives the file as it left it: its size is taken under the lease, not at the open.
TEST(OneStateFile, EveryWaitEndsAtItsBoundWhateverTheSystemClockDoes) {
  using Opened = plat::OneStateFile::Opened;
  constexpr int64_t kHour = 3600 * varn_test::kWholeSecond;
  const int64_t bound = plat::LongestFileWait();
  enum class Writer { Holds, KeepsWriting, LetsGoLonger };
  struct Case {
    const char* name;
    Writer writer;
    int64_t setOn;  // the system's clock set on by this at the first wait
    Opened opened;
    int64_t waited;
  };
  const Case cases[] = {
      {"held open for writing", Writer::Holds, 0, Opened::BeingWritten, bound},
      {"held open for writing, the clock set back an hour", Writer::Holds, -kHour, Opened::BeingWritten, bound},
      {"held open for writing, the clock set on an hour", Writer::Holds, kHour, Opened::BeingWritten, bound},
      {"written again at each look, stamped in whole seconds", Writer::KeepsWriting, 0, Opened::NeverSettled, bound},
      {"written again at each look, the clock set back an hour", Writer::KeepsWriting, -kHour, Opened::NeverSettled, bound},
      {"written again at each look, the clock set on an hour", Writer::KeepsWriting, kHour, Opened::NeverSettled, bound},
      {"held, written longer and let go at the first retry", Writer::LetsGoLonger, 0, Opened::Yes, 20000000},
  };
  TempDir dir;
  const std::string before(5000, 'a');
  const std::string after = std::string(5000, 'b') + std::string(1000, 'c');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("held", before).string();
    const bool stamps = c.writer == Writer::KeepsWriting;
    std::optional<varn_test::SteppedStamps> stepped;
    if (stamps) stepped.emplace(varn_test::kWholeSecond);
    varn_test::FileWaits waits(stamps ? varn_test::FileWaits::Leases::None : varn_test::FileWaits::Leases::AsTheSystem);
    if (stamps) waits.RewriteAtEachWait(path, before.data(), before.size(), varn_test::kWholeSecond);
    int writer = stamps ? -1 : open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_TRUE(stamps || writer >= 0);
    waits.AtEachWait([&](size_t wait) {
      if (wait != 1) return;
      waits.SetTheSystemClockOn(c.setOn);
      if (c.writer == Writer::LetsGoLonger) {
        EXPECT_EQ(pwrite(writer, after.data(), after.size(), 0), ssize_t(after.size()));
        close(writer);
        writer = -1;
      }
    });
    plat::OneStateFile file;
    EXPECT_EQ(file.Open(path), c.opened);
    EXPECT_EQ(waits.Waited(), c.waited);
    if (writer >= 0) close(writer);
    if (c.opened != Opened::Yes) continue;
    ASSERT_EQ(file.Stamp().size, int64_t(after.size())) << "the size taken before the lease was granted";
    std::string read(after.size(), '\0');
    EXPECT_EQ(plat::ReadUpToAt(file.Fd(), 0, read.data(), read.size()), long(after.size()));
    EXPECT_EQ(read, after);
    EXPECT_TRUE(file.Unchanged());
  }
}

// A file is read under its lease alone where every write to it passes through this machine's
// kernel (the file systems of its disks and its memory, NTFS by either driver's type); on an
// overlay under its lease, which holds back each writer through the overlay, and by the size and
// modification time of its stamp too, which tell of one that wrote a layer below; elsewhere (FUSE,
// a network's file systems, one it does not know) by its whole stamp, no lease asked for. So a
// change of its mode and links during the read refuses it only where no lease holds, and a write
// that no lease sees wherever the stamps are looked at.
TEST(OneStateFile, TheFileSystemDecidesWhetherTheLeaseTheStampsOrBothTell) {
  struct Case {
    const char* name;
    uint32_t type;
    bool leased;
    bool stamps;
  };
  const Case cases[] = {
      {"ext4", 0xEF53, true, false},          {"XFS", 0x58465342, true, false},
      {"Btrfs", 0x9123683E, true, false},     {"tmpfs", 0x01021994, true, false},
      {"FAT", 0x4D44, true, false},           {"exFAT", 0x2011BAB0, true, false},
      {"NTFS, read-only driver", 0x5346544E, true, false},
      {"NTFS, ntfs3", 0x7366746E, true, false},
      {"overlay", 0x794C7630, true, true},    {"FUSE", 0x65735546, false, true},
      {"NFS", 0x6969, false, true},           {"CIFS", 0xFF534D42, false, true},
      {"SMB2", 0xFE534D42, false, true},      {"unknown", 0x12345678, false, true},
      {"not to be had", 0, false, true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    for (const bool metadata : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (metadata ? ", its mode and links changed" : ", written where no lease sees it"));
      const std::string path = dir.Write("file", "four").string();
      varn_test::FileWaits waits;
      waits.PresentTheFileSystemAs(c.type);
      plat::OneStateFile file;
      ASSERT_EQ(file.Open(path), plat::OneStateFile::Opened::Yes);
      EXPECT_EQ(file.Leased(), c.leased);
      EXPECT_EQ(waits.LeasedFd() >= 0, c.leased) << "a lease asked for where none holds back the writers";
      EXPECT_EQ(varn_test::FileWaits::HoldsBackWriters(path), c.leased);
      if (metadata) {
        EXPECT_TRUE(varn_test::FileWaits::ChangesItsMetadata(path));
      } else {
        waits.PresentItWrittenUnseen();
      }
      EXPECT_EQ(file.Unchanged(), metadata ? c.leased : !c.stamps);
    }
  }
}

// A program's own handler of the signal by which the system tells a lease's holder of a writer
// stays; where the program set none, the signal's default, which ends the program, is replaced by
// one that does nothing, so that a writer's open during the read ends nothing. Each in a process
// of its own, started afresh, where no lease was taken before.
void NoteLeaseBreak(int) {}

TEST(OneStateFile, TheSignalOfALeaseBreakEndsNothingAndAProgramsOwnHandlerStays) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "the program's own handler" : "no handler");
    EXPECT_EXIT(
        {
          bool kept = true;
          {
            if (own) {
              struct sigaction handler {};
              handler.sa_handler = NoteLeaseBreak;
              sigemptyset(&handler.sa_mask);
              sigaction(SIGIO, &handler, nullptr);
            }
            TempDir dir;
            const std::string path = dir.Write("file", "four").string();
            plat::OneStateFile file;
            kept = file.Open(path) == plat::OneStateFile::Opened::Yes && file.Leased() &&
                   varn_test::FileWaits::HoldsBackWriters(path) && file.Unchanged();
            struct sigaction now {};
            sigaction(SIGIO, nullptr, &now);
            kept = kept && (own ? now.sa_handler == NoteLeaseBreak : now.sa_handler != SIG_DFL);
          }
          std::exit(kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// The system's own lease and clocks, without the test's seam: the lease taken holds back a writer
// until it is given back, and once it is, a writer opens the file; a file another program holds
// open for writing is waited for no less than the bound, and no longer than the bound and a
// margin far beyond any load, and refused.
TEST(OneStateFile, TheSystemsOwnLeaseAndClockKeepTheirBounds) {
  TempDir dir;
  const std::string path = dir.Write("file", "four").string();
  {
    plat::OneStateFile file;
    ASSERT_EQ(file.Open(path), plat::OneStateFile::Opened::Yes);
    if (!file.Leased()) GTEST_SKIP() << "the system grants no lease on the files of the test's folder";
    EXPECT_TRUE(varn_test::FileWaits::HoldsBackWriters(path));
    EXPECT_TRUE(file.Unchanged());
    EXPECT_FALSE(varn_test::FileWaits::HoldsBackWriters(path)) << "the lease not given back";
  }
  int writer = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const int64_t start = varn_test::SteadyNow();
  auto opened = std::async(std::launch::async, [&] {
    plat::OneStateFile file;
    return file.Open(path);
  });
  if (opened.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "still waiting for the writer after a minute";
    close(writer);
    writer = -1;
  }
  EXPECT_EQ(opened.get(), plat::OneStateFile::Opened::BeingWritten);
  const int64_t took = varn_test::SteadyNow() - start;
  EXPECT_GE(took, plat::LongestFileWait());
  // Its end measured on a clock that goes forward whatever the wakes' delays: ten seconds on top
  // of two are beyond any load, and short of a wait that sleeps ten times what it asks.
  EXPECT_LE(took, plat::LongestFileWait() + 10 * varn_test::kWholeSecond);
  if (writer >= 0) close(writer);
}

// The read-ahead reader gives every read exactly the bytes its source holds there, however the
// read lies against the window it took: at every offset and length across the edges of each kind
// of window (the first one, one grown by reads that go on, a small one taken after a jump with a
// larger buffer behind it, one cut short by the end of the source). Each probe starts a reader
// afresh and repeats the reads that made the window; the first wrong byte fails the test, and so
// does a read of the source outside its size.
TEST(ReadAhead, ReadsAcrossTheEdgesOfItsWindowGiveTheSourcesBytes) {
  constexpr uint64_t kSize = 300000;
  // A byte that differs from those near it and from those a window's length away.
  auto byteAt = [](uint64_t offset) { return static_cast<char>(offset % 251); };
  using Reads = std::vector<std::pair<uint64_t, size_t>>;
  Reads onward;  // small reads one after the other, until the window is at its largest
  for (uint64_t at = 0; at < 200000; at += 100) onward.emplace_back(at, 100);
  Reads jump = onward;
  jump.emplace_back(kSize - 40000, 1);
  const std::pair<const char*, Reads> setups[] = {
      {"the first window", {{1000, 1}}},
      {"a window grown by reads that go on", onward},
      {"a small window after a jump, a larger buffer behind it", jump},
      {"a window cut short by the end of the source", {{kSize - 100, 1}}},
  };
  // Runs the reads on a fresh reader, checking each; the source's last fill is the window.
  struct Run {
    std::pair<uint64_t, size_t> window;
    std::string fault;  // empty while every byte was right
  };
  auto run = [&](const Reads& reads) {
    Run result;
    plat::ReadAhead reader(kSize, [&](uint64_t offset, char* out, size_t count) {
      if (offset > kSize || count > kSize - offset) throw std::out_of_range("a read of the source past its size");
      for (size_t i = 0; i < count; ++i) out[i] = byteAt(offset + i);
      result.window = {offset, count};
    });
    for (const auto& [offset, count] : reads) {
      std::string got(count, '\0');
      try {
        reader.Read(offset, got.data(), count);
      } catch (const std::out_of_range& e) {
        result.fault = e.what();
        return result;
      }
      for (size_t i = 0; i < count; ++i) {
        if (got[i] != byteAt(offset + i)) {
          result.fault = "byte " + std::to_string(offset + i) + " wrong";
          return result;
        }
      }
    }
    return result;
  };
  for (const auto& [name, reads] : setups) {
    SCOPED_TRACE(name);
    const Run made = run(reads);
    ASSERT_EQ(made.fault, "");
    const auto [begin, length] = made.window;
    const uint64_t end = begin + length;
    std::vector<uint64_t> offsets;
    for (uint64_t edge : {begin, end})
      for (int64_t d = -2; d <= 2; ++d)
        if (int64_t(edge) + d >= 0 && uint64_t(int64_t(edge) + d) < kSize) offsets.push_back(uint64_t(int64_t(edge) + d));
    for (uint64_t offset : offsets) {
      for (uint64_t last : {offset + 1, offset + 2, end - 1, end, end + 1, end + 2}) {
        if (last <= offset || last > kSize) continue;
        Reads probe = reads;
        probe.emplace_back(offset, size_t(last - offset));
        ASSERT_EQ(run(probe).fault, "") << "a read of " << last - offset << " bytes at " << offset << ", the window "
                                        << begin << " to " << end;
      }
    }
  }
}

// A run of zero bytes ends at its last zero byte, wherever the first byte that is not zero lies
// (9 zero bytes and then a record, a record whose first byte lies in the last word of a 32-byte
// block looked at a word at a time, or at its last byte), and no further than asked; a hole of a
// file is not read, and ends where its data begins: a run from inside a hole to its end with a
// record right there, a hole that runs to the file's end.
TEST(ReadAhead, ZeroRunsEndAtTheirLastZeroByteAndHolesEndWhereTheirDataBegins) {
  auto zerosThen = [](size_t zeros, std::string_view then, size_t after = 0) {
    std::string bytes(zeros, '\0');
    bytes.append(then);
    bytes.append(after, '\0');
    return bytes;
  };
  const std::string record("#1\0\x0b\0\0\0:d\0\x04\0\0\0\x05\0\0\0", 18);
  struct Case {
    const char* name;
    std::string bytes;
    uint64_t offset, most, run;
  };
  const Case cases[] = {
      {"9 zero bytes, then a record", zerosThen(9, record), 0, 27, 9},
      {"a record in the last word of a 32-byte block", zerosThen(24, record, 40), 0, 82, 24},
      {"a record at the last byte of a 32-byte block", zerosThen(31, "x", 40), 0, 72, 31},
      {"a record after four blocks", zerosThen(128 + 5, record), 0, 151, 133},
      {"a run from within", zerosThen(40, "x"), 3, 38, 37},
      {"zero bytes to the end", zerosThen(100, ""), 0, 100, 100},
      {"no further than asked", zerosThen(100, "x"), 10, 50, 50},
  };
  for (const Case& c : cases) {
    plat::ReadAhead reader(c.bytes.size(), [&](uint64_t offset, char* out, size_t count) { c.bytes.copy(out, count, offset); });
    EXPECT_EQ(reader.ZeroRun(c.offset, c.most), c.run) << c.name;
  }

  // A file of holes and data, a block of data in its third block of 4 KiB: a record at its start.
  constexpr uint64_t kBlock = 4096;
  TempDir dir;
  const auto path = dir / "holes";
  {
    std::ofstream out(path, std::ios::binary);
  }
  std::filesystem::resize_file(path, 5 * kBlock);
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(std::streamoff(2 * kBlock));
    out.write(record.data(), std::streamsize(record.size()));
  }
  plat::FileStamp stamp;
  const int fd = plat::OpenRegularFile(path.string(), stamp);
  ASSERT_GE(fd, 0);
  const uint64_t size = uint64_t(stamp.size);
  if (lseek(fd, 0, SEEK_DATA) != off_t(2 * kBlock)) {
    plat::CloseFile(fd);
    GTEST_SKIP() << "the file system here does not tell where a file's holes are";
  }
  struct HoleCase {
    const char* name;
    uint64_t offset, dataFrom, run;
  };
  const HoleCase holes[] = {
      {"from within a hole to its end, a record right there", 100, 2 * kBlock, 2 * kBlock - 100},
      {"from a hole's first byte", 0, 2 * kBlock, 2 * kBlock},
      {"from the record's first byte", 2 * kBlock, 2 * kBlock, 0},
      {"from within the data", 2 * kBlock + 18, 2 * kBlock + 18, size - 2 * kBlock - 18},
      {"from within the hole that runs to the file's end", 4 * kBlock + 5, size, size - 4 * kBlock - 5},
  };
  plat::ReadAhead reader(
      size,
      [&](uint64_t offset, char* out, size_t count) {
        if (plat::ReadUpToAt(fd, offset, out, count) != long(count)) throw std::runtime_error("a short read");
      },
      [&](uint64_t offset) { return plat::FileDataFrom(fd, offset, size); });
  for (const HoleCase& c : holes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::FileDataFrom(fd, c.offset, size), c.dataFrom);
    EXPECT_EQ(reader.ZeroRun(c.offset, size - c.offset), c.run);
  }
  plat::CloseFile(fd);
}

TEST(LockKeys, ALitLedOfAnyKeyboardTurnsItsKeyOn) {
  TempDir dir;
  auto led = [&](const std::string& name, const char* brightness) {
    std::filesystem::create_directories(dir / name);
    dir.Write(name + "/brightness", brightness);
  };
  // Two keyboards: the first has caps lock off, the second on; num lock is lit on the first;
  // an LED of another kind and a scroll-lock LED without a brightness file count for nothing.
  led("input3::capslock", "0\n");
  led("input7::capslock", "1\n");
  led("input3::numlock", "255\n");
  led("phy0-led", "1\n");
  std::filesystem::create_directories(dir / "input3::scrolllock");
  const plat::LockKeys keys = plat::ReadLockKeys(dir.Path().string());
  EXPECT_TRUE(keys.capsLock);
  EXPECT_TRUE(keys.numLock);
  EXPECT_FALSE(keys.scrollLock);

  const plat::LockKeys none = plat::ReadLockKeys((dir / "missing").string());
  EXPECT_FALSE(none.capsLock || none.numLock || none.scrollLock);
}
