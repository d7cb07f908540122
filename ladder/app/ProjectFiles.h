// The project operations that the shell's commands run: a new project, opening and saving a
// project file. Each shows its own error box on failure and then returns false, leaving the
// current project as it was. Tests plug in their own.
#pragma once

#include <string>

namespace Tovra {

class Environment;

class ProjectFiles {
 public:
  virtual ~ProjectFiles() = default;
  virtual bool CreateNew() = 0;
  virtual bool Open(const std::u16string& path) = 0;
  virtual bool Save(const std::u16string& path) = 0;
};

// The program's own: a fresh project of the current PLC type; opening and saving project files
// are not available in this version and report so.
class EnvironmentProjectFiles : public ProjectFiles {
 public:
  explicit EnvironmentProjectFiles(Environment& env) : env_(env) {}
  bool CreateNew() override;
  bool Open(const std::u16string& path) override;
  bool Save(const std::u16string& path) override;

 private:
  Environment& env_;
};

}  // namespace Tovra
