// The project operations that the shell's commands run: a new project, opening and saving a
// project file, another PLC type for the project. Each shows its own error box on failure and then returns false, leaving the
// current project as it was; a new or opened project has been announced to the windows (event
// 0x001) when it returns true. None of them sets the project's path or modified flag: the
// caller does (Open tells whether the repair after reading changed the project, which then
// differs from its file). Tests plug in their own.
#pragma once

#include <string>

namespace Tovra { inline namespace VarnSoft {

class UserPrompts;

class ProjectFiles {
 public:
  virtual ~ProjectFiles() = default;
  virtual bool CreateNew() = 0;
  virtual bool Open(const std::u16string& path, bool& repaired) = 0;
  virtual bool Save(const std::u16string& path) = 0;
  // The open project on the installed PLC type of that name, keeping its blocks and tables.
  virtual bool ChangeType(const std::u16string& name) = 0;
};

// The program's own: the project commands of the core, reporting through the given prompts.
class CoreProjectFiles : public ProjectFiles {
 public:
  explicit CoreProjectFiles(UserPrompts& prompts) : prompts_(prompts) {}
  bool CreateNew() override;
  bool Open(const std::u16string& path, bool& repaired) override;
  bool Save(const std::u16string& path) override;
  bool ChangeType(const std::u16string& name) override;

 private:
  UserPrompts& prompts_;
};

} }  // namespace Tovra::VarnSoft
