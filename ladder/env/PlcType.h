// One installed PLC type: the description read from its folder (name, mode flags, table limits,
// communication settings, texts of the PLC information dialog), its picture, its instruction
// and memory-area libraries, its two plug-ins and the command codes it supports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "env/IdText.h"
#include "env/ManagerFun.h"
#include "env/ManagerVar.h"
#include "env/PlcPicture.h"
#include "env/PluginLibraries.h"

namespace Tovra { inline namespace VarnSoft {

struct DescribeItem {
  std::u16string Key;
  std::u16string Value;
};

struct ModuleType {
  int32_t Id = 0;
  std::u16string Name;
  std::u16string Comment;
};

// The values of the type description file.
struct PlcTypeDescription {
  std::u16string Name;
  std::u16string Information;
  int32_t FxMode = 0;
  int32_t BigEndian = 0;
  struct {
    std::u16string ImgFile;
    std::vector<DescribeItem> Items;
  } Describe;
  struct {
    std::vector<IdText> Statuses;
    std::vector<ModuleType> Types;
  } Module;
  std::vector<IdText> FatalErrors;
  std::vector<IdText> NonFatalErrors;
  struct {
    int32_t SizeItemInt = 0, SizeItemInitInt = 0, SizeItemSbr = 0, SizeItemInitSbr = 0;
    int32_t SizePageUser = 0, SizePageInitUser = 0, SizeItemUser = 0, SizeItemInitUser = 0;
  } SymbolVar;
  struct {
    int32_t SizePage = 0, SizePageInit = 0, SizeItem = 0, SizeItemInit = 0;
  } DataBlock;
  struct {
    std::u16string FileName;
    int32_t SizePage = 0;
    int32_t SizeBinary = 0;
  } SystemBlock;
  struct {
    int32_t SizePageInt = 0, SizePageInitInt = 0, SizeItemInt = 0, SizeItemInitInt = 0;
    int32_t SizePageSbr = 0, SizePageInitSbr = 0, SizeItemSbr = 0, SizeItemInitSbr = 0;
    int32_t SizeBinaryConst = 0, SizeBinaryInstruction = 0;
  } ProgramBlock;
  struct {
    int32_t SizePage = 0, SizePageInit = 0, SizeItemRow = 0, SizeItemColumn = 0;
  } StatusChart;
  struct {
    std::u16string FileName;
    int32_t ExchSelf = 0;  // 0: upload and download go through the driver plug-in
    int32_t ExchPackSize = 0;
    std::u16string ExchSupport;  // "mask|value|mask|value..." in hexadecimal
  } Communication;
};

// The largest packet data that the 16-bit packet length of a frame can count (the packet's
// 4-byte head is counted too).
inline constexpr int32_t MaxExchPackSize = 0xFFFF - 4;

// A command code is supported when code AND Mask equals Value.
struct ExchSupportEntry {
  uint16_t Mask = 0;
  uint16_t Value = 0;
};

class PlcType : public PlcTypeDescription {
 public:
  PlcType() = default;
  PlcType(const PlcType&) = delete;
  PlcType& operator=(const PlcType&) = delete;
  // Members are released in the reverse order of their declaration: the picture, the
  // supported codes, the driver plug-in, the system-block plug-in, the libraries, the texts.
  ~PlcType() = default;

  // Loads the type from its folder (full path, no trailing "/") with the language suffix
  // ("_en_US", "_zh_CN" or "_pt_BR"). Throws on the first error; what was loaded before it
  // stays with the record.
  void Load(const std::u16string& folder, const std::u16string& suffix);

  bool SupportsCommand(uint16_t code) const;

  std::u16string LanguageSuffix = u"_en_US";
  std::u16string DescriptionPath;
  std::u16string Folder;
  Tovra::ManagerFun ManagerFun;
  Tovra::ManagerVar ManagerVar;
  Tovra::ManagerVar ManagerVarAlt;  // filled by no file; copied into each project like the first
  Tovra::SystemBlockLibrary SystemBlockLibrary;
  Tovra::PlcDriverLibrary PlcDriverLibrary;
  std::vector<ExchSupportEntry> ExchSupportEntries;
  std::optional<PlcPicture> Picture;
};

// A hexadecimal number of at most FFFF: leading blanks skipped, an optional "0x" or "0X",
// reading stops at the first character that is not a hexadecimal digit. False when no digit
// can be read or the number is greater than FFFF.
bool ParseHexInt(std::u16string_view text, uint16_t& value);

} }  // namespace Tovra::VarnSoft
