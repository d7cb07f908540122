// The two plug-ins of a PLC type, bound by name from the type's folder: the system-block
// plug-in (9 entries) and the driver plug-in (23 entries). Each binding holds the loaded
// library and its entry addresses in binding order; callers pick an entry by its place, or
// through the typed accessors.
#pragma once

#include <string>
#include <vector>

#include "env/PlcDriverPlugin.h"
#include "platform/os/DynamicLibrary.h"
#include "sysblock/SystemBlockPlugin.h"

namespace Tovra { inline namespace VarnSoft {

class PluginBinding {
 public:
  // Loads the library at the full path, binds every entry in order and tells the plug-in the
  // language and its folder. Throws ExceptionParseLibraryError: with the "Load dll error"
  // detail when the library does not load, without detail when an entry is missing (the
  // library then stays loaded until Unload or destruction).
  void Load(const std::u16string& path);
  // Releases the library, if any, and empties the entry table.
  void Unload();

  plat::DynamicLibrary LibraryHandle;
  std::vector<void*> Entries;

 protected:
  PluginBinding(const char* const* names, size_t count) : names_(names), count_(count) {}
  ~PluginBinding() = default;

  template <typename Fn>
  Fn Entry(size_t place) const {
    return place < Entries.size() ? reinterpret_cast<Fn>(Entries[place]) : nullptr;
  }

 private:
  const char* const* names_;
  size_t count_;
};

class SystemBlockLibrary : public PluginBinding {
 public:
  SystemBlockLibrary() : PluginBinding(kSysBlockEntryNames, SYSBLOCK_ENTRY_COUNT) {}
  ~SystemBlockLibrary() { Unload(); }

  enum Place : size_t {
    PlaceGetPlcName, PlaceGetPlcInfor, PlaceSetLang, PlaceSetFolder, PlaceCheckPageCompatible,
    PlaceSetPageData, PlaceGetPageData, PlaceGetPageSample, PlaceExcuteUserConfig,
  };

  SysBlockCheckPageCompatibleFn CheckPageCompatible() const {
    return Entry<SysBlockCheckPageCompatibleFn>(PlaceCheckPageCompatible);
  }
  SysBlockSetPageDataFn SetPageData() const { return Entry<SysBlockSetPageDataFn>(PlaceSetPageData); }
  SysBlockGetPageDataFn GetPageData() const { return Entry<SysBlockGetPageDataFn>(PlaceGetPageData); }
  SysBlockGetPageSampleFn GetPageSample() const { return Entry<SysBlockGetPageSampleFn>(PlaceGetPageSample); }
  SysBlockExcuteUserConfigFn ExcuteUserConfig() const {
    return Entry<SysBlockExcuteUserConfigFn>(PlaceExcuteUserConfig);
  }
};

class PlcDriverLibrary : public PluginBinding {
 public:
  PlcDriverLibrary() : PluginBinding(kPlcDriverEntryNames, PLCDRIVER_ENTRY_COUNT) {}
  ~PlcDriverLibrary() { Unload(); }

  enum Place : size_t {
    PlaceGetPlcName, PlaceGetPlcInfor, PlaceSetLang, PlaceSetFolder, PlaceSetCommPort,
    PlaceSetCommPortAdvabced, PlaceClearData, PlaceSetPageData, PlaceGetPageData, PlaceClearSystem,
    PlaceSetPageSystem, PlaceGetPageSystem, PlaceClearProgramConst, PlaceSetPageProgramConst,
    PlaceGetPageProgramConst, PlaceClearProgramArgument, PlaceSetPageProgramArgument,
    PlaceGetPageProgramArgument, PlaceClearProgramInstruction, PlaceSetPageProgramInstruction,
    PlaceGetPageProgramInstruction, PlaceExcuteUserDownload, PlaceExcuteUserUpload,
  };

  PlcDriverSetCommPortFn SetCommPort() const { return Entry<PlcDriverSetCommPortFn>(PlaceSetCommPort); }
  PlcDriverSetCommPortAdvabcedFn SetCommPortAdvabced() const {
    return Entry<PlcDriverSetCommPortAdvabcedFn>(PlaceSetCommPortAdvabced);
  }
  // The Clear, SetPage and GetPage entries by place.
  PlcDriverClearFn Clear(Place place) const { return Entry<PlcDriverClearFn>(place); }
  PlcDriverSetPageFn SetPage(Place place) const { return Entry<PlcDriverSetPageFn>(place); }
  PlcDriverGetPageFn GetPage(Place place) const { return Entry<PlcDriverGetPageFn>(place); }
  PlcDriverExcuteFn ExcuteUserDownload() const { return Entry<PlcDriverExcuteFn>(PlaceExcuteUserDownload); }
  PlcDriverExcuteFn ExcuteUserUpload() const { return Entry<PlcDriverExcuteFn>(PlaceExcuteUserUpload); }
};

// Whether a plug-in file name from a type description names a file directly inside the
// type's folder: not empty, no separator, no "..".
bool IsBarePluginFileName(std::u16string_view name);

} }  // namespace Tovra::VarnSoft
