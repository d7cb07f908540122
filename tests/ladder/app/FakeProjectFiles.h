// Project operations for the shell's tests: each records its calls, and each can be made to fail
// the way the real ones do (their own error box, then false).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ProjectFiles.h"
#include "env/GuiEvents.h"
#include "views/MessageBox.h"

namespace varn_test {

class FakeProjectFiles : public Tovra::ProjectFiles {
 public:
  bool failNew = false;
  bool failSave = false;
  bool failType = false;
  std::u16string failOpenPath;  // opening this path fails
  bool repairOnOpen = false;     // an open reports that the repair changed the project
  std::vector<std::u16string> calls;
  // Puts the new project in place, as the real operation does (none: the project stays).
  std::function<void()> replaceOnNew;

  bool CreateNew() override {
    calls.push_back(u"new");
    if (!failNew && replaceOnNew) replaceOnNew();
    return Announced(Result(failNew));
  }
  bool Open(const std::u16string& path, bool& repaired) override {
    calls.push_back(u"open " + path);
    const bool ok = Announced(Result(path == failOpenPath));
    repaired = ok && repairOnOpen;
    return ok;
  }
  bool Save(const std::u16string& path) override {
    calls.push_back(u"save " + path);
    return Result(failSave);
  }
  bool ChangeType(const std::u16string& name) override {
    calls.push_back(u"type " + name);
    return Announced(Result(failType));
  }

 private:
  // A new project is announced to the windows, as the real operations do.
  static bool Announced(bool ok) {
    if (ok) Tovra::NotifyMainFrame(0x001);
    return ok;
  }
  static bool Result(bool fail) {
    if (fail) Tovra::ShowErrorBox(u"Parse Stream Error", 16);
    return !fail;
  }
};

}  // namespace varn_test
