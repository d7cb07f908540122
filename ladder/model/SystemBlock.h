// The system block: the CPU configuration as numbered byte pages that only the PLC type's
// system-block plug-in can read. Defaults are the plug-in's samples; after loading, every page
// the plug-in rejects is replaced by its sample.
#pragma once

#include <cstdint>
#include <vector>

#include "model/RepairNotes.h"
#include "sysblock/SystemBlockPlugin.h"
#include "model/TableSet.h"

namespace Tovra { inline namespace VarnSoft {

struct SystemBlockPageEntry {
  TableHeader header;
  std::vector<uint8_t> bytes;

  bool operator==(const SystemBlockPageEntry&) const = default;
};

// The two plug-in entries the table calls: a page's sample (bytes in the plug-in's memory, copied
// at once) and whether a loaded page is acceptable.
struct SystemBlockSamples {
  virtual ~SystemBlockSamples() = default;
  virtual std::vector<uint8_t> GetPageSample(uint32_t page) const = 0;
  virtual bool CheckPageCompatible(uint32_t page, const std::vector<uint8_t>& bytes) const = 0;
};

// The samples and checks of a loaded plug-in, through its two entries. The bytes a plug-in hands
// out are copied at once; a null pointer or a count below 1 gives a page without bytes, and a
// missing entry gives no samples and accepts every page.
class SystemBlockPluginCalls : public SystemBlockSamples {
 public:
  SystemBlockPluginCalls(SysBlockGetPageSampleFn sample, SysBlockCheckPageCompatibleFn check)
      : sample_(sample), check_(check) {}
  std::vector<uint8_t> GetPageSample(uint32_t page) const override;
  bool CheckPageCompatible(uint32_t page, const std::vector<uint8_t>& bytes) const override;

 private:
  SysBlockGetPageSampleFn sample_;
  SysBlockCheckPageCompatibleFn check_;
};

class SystemBlockTable {
 public:
  TableSet<SystemBlockPageEntry> pages;
  uint32_t pageCount = 0;

  bool operator==(const SystemBlockTable&) const = default;

  // Defaults 0 to SizePage - 1 of the current project's PLC type from its plug-in's samples; no
  // current pages afterwards.
  void ResetDefaults();
  void ResetDefaults(uint32_t count, const SystemBlockSamples& plugin);
  void CopyDefaultsToPages();
  // Afterwards the current pages are exactly the default numbers; pages dropped or replaced by
  // their sample are noted.
  void CheckAfterLoad(RepairNotes& notes);
  void CheckAfterLoad(const SystemBlockSamples& plugin, RepairNotes& notes);
};

uint32_t ResetSystemPageFromDefault(SystemBlockTable& table, uint32_t page, const std::vector<uint8_t>& bytes);

} }  // namespace Tovra::VarnSoft
