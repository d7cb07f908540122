#include "app/ProjectFiles.h"

#include "project/ProjectCommands.h"

namespace Tovra { inline namespace VarnSoft {

bool CoreProjectFiles::CreateNew() { return CreateNewProject(prompts_); }

bool CoreProjectFiles::Open(const std::u16string& path, bool& repaired) {
  return OpenProjectFile(path, prompts_, &repaired);
}

bool CoreProjectFiles::Save(const std::u16string& path) { return SaveProjectFile(path, prompts_); }

bool CoreProjectFiles::ChangeType(const std::u16string& name) { return ChangePlcType(name, prompts_); }

} }  // namespace Tovra::VarnSoft
