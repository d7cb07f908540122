/*
 * Loads one PlcTypeEntry for each sub-folder of Kvel, keeps a pointer to the selected entry and
 * offers a single global instance. Load must run before Select; until a Select succeeds, Current,
 * CurrentPlcType and CurrentVarLibrary return null.
 */
#include "lib/PlcTypeCatalogue.h"

#include "lib/ExceptionError.h"
#include "lib/PanelEnvironment.h"
#include "lib/PanelUtil.h"

namespace Tovra { inline namespace VarnPanel {

void PlcTypeCatalogue::Load() {
  Load(ApplicationFolder());
}

void PlcTypeCatalogue::Load(const QString& programFolder) {
  const QString kvel = programFolder + QStringLiteral("/Kvel");
  PanelEnvironment& environment = GlobalEnvironment();
  for (const QString& folder : ListSubFolders(kvel)) {
    entries_.push_back(std::make_unique<PlcTypeEntry>());
    // Each type's description file carries the environment's language suffix, as in "PlcType_"
    // plus suffix plus ".xml".
    entries_.back()->Load(kvel + u'/' + folder + QStringLiteral("/PlcType_") + environment.LangSuffix + QStringLiteral(".xml"));
  }
  if (entries_.empty()) throw ExceptionError("InitKvelEmpty");
  // Fixing PlcName here lets a later SelectConfigured find an entry whenever Load succeeded.
  if (!HasName(environment.PlcName)) environment.PlcName = entries_.front()->PlcName();
}

bool PlcTypeCatalogue::HasName(const QString& name) const {
  for (const auto& entry : entries_) {
    if (entry->PlcName() == name) return true;
  }
  return false;
}

bool PlcTypeCatalogue::Select(const QString& name) {
  for (const auto& entry : entries_) {
    if (entry->PlcName() == name) {
      current_ = entry.get();
      return true;
    }
  }
  return false;
}

bool PlcTypeCatalogue::SelectConfigured() {
  return Select(GlobalEnvironment().PlcName);
}

QList<const PlcTypeEntry*> PlcTypeCatalogue::List() const {
  QList<const PlcTypeEntry*> list;
  for (const auto& entry : entries_) list.append(entry.get());
  return list;
}

PlcTypeCatalogue& GlobalCatalogue() {
  // A function-local static, built on the first call.
  static PlcTypeCatalogue catalogue;
  return catalogue;
}

const PlcTypeEntry* CurrentPlcType() {
  return GlobalCatalogue().Current();
}

const VarLibrary* CurrentVarLibrary() {
  const PlcTypeEntry* entry = CurrentPlcType();
  // Null while no type is selected.
  return entry ? &entry->Variables() : nullptr;
}

} }  // namespace Tovra::VarnPanel
