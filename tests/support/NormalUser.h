// Running one step of a test as a user without root's rights, so that file permissions bind the
// test as they bind the users of the programs. Under root the process takes nobody's user and
// group (and no supplementary groups) as its effective ones until the object ends; under any
// other user nothing changes. Whatever the step touches must be open to that user.
#pragma once

#include <grp.h>
#include <unistd.h>

#include <vector>

namespace varn_test {

class AsNormalUser {
 public:
  static constexpr uid_t kNobody = 65534;

  AsNormalUser() {
    if (geteuid() != 0) return;
    const int count = getgroups(0, nullptr);
    groups_.resize(size_t(count > 0 ? count : 0));
    if (count > 0 && getgroups(count, groups_.data()) != count) groups_.clear();
    dropped_ = setgroups(0, nullptr) == 0 && setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    if (!dropped_) Restore();
  }
  ~AsNormalUser() {
    if (dropped_) Restore();
  }
  AsNormalUser(const AsNormalUser&) = delete;
  AsNormalUser& operator=(const AsNormalUser&) = delete;

  // Whether the step now runs without root's rights.
  bool Normal() const { return geteuid() != 0; }

 private:
  void Restore() {
    if (seteuid(0) != 0) return;
    if (setegid(0) != 0) {
    }
    if (setgroups(groups_.size(), groups_.data()) != 0) {
    }
  }

  std::vector<gid_t> groups_;
  bool dropped_ = false;
};

}  // namespace varn_test
