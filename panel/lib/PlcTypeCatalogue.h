// The installed PLC types (one sub-folder of "Kvel" next to the program each) and the one the
// panel project is made for.
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "lib/PlcTypeEntry.h"

namespace Tovra { inline namespace VarnPanel {

class PlcTypeCatalogue {
 public:
  // Reads every sub-folder of programFolder + "/Kvel" in name order ignoring case; the first
  // failing type ends the load with its error. "InitKvelEmpty" when there is none. Makes the
  // environment's PlcName name an entry (the first one when no entry carries it).
  void Load(const QString& programFolder);
  void Load();

  bool HasName(const QString& name) const;
  // Makes the first entry of that name current; false, the current entry kept, when none.
  bool Select(const QString& name);
  bool SelectConfigured();
  QList<const PlcTypeEntry*> List() const;
  const PlcTypeEntry* Current() const { return current_; }

 private:
  // Entries never move: pointers to them stay valid for the whole run.
  std::vector<std::unique_ptr<PlcTypeEntry>> entries_;
  const PlcTypeEntry* current_ = nullptr;
};

PlcTypeCatalogue& GlobalCatalogue();
const PlcTypeEntry* CurrentPlcType();
const VarLibrary* CurrentVarLibrary();

} }  // namespace Tovra::VarnPanel
