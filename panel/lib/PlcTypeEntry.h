// VarnPanel's description of one installed PLC type: the type description
// ("PlcType_<suffix>.xml") with its instruction and memory-area libraries and the list of the
// pack codes the type supports.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "lib/FunLibrary.h"
#include "lib/VarLibrary.h"

class QXmlStreamReader;

namespace Tovra { inline namespace VarnPanel {

struct PlcTypeItem {
  QString Key, Value;
};

struct PlcTypeProperty {
  uint32_t PageBegin = 0, PageEnd = 0;
  QString GroupName, Address, Symbol, Comment;
};

struct PlcTypeFunction {
  QString GroupName;
  uint32_t SizePage = 0, SizePageInit = 0, SizeItem = 0, SizeItemInit = 0, SizeParamLocal = 0;
  uint32_t EnableParamLocalIn = 0, EnableParamLocalOut = 0, EnableParamLocalInOut = 0, EnableParamLocalTemp = 0;
  uint32_t EnableParamDynamic = 0, EnableParamStatic = 0, Subroutine = 0;
  QList<PlcTypeProperty> Properties;
};

// Every value of the type description. An element the file lacks leaves its numbers at 0.
struct PlcTypeDescription {
  QString PlcName, PlcInfor;
  uint32_t FxMode = 0;
  QString ImageFile;
  QList<PlcTypeItem> Items;
  struct Table {
    uint32_t SizePage = 0, SizePageInit = 0, SizeItem = 0, SizeItemInit = 0;
    QList<PlcTypeProperty> Properties;
  };
  Table SymbolVar, DataBlock;
  struct {
    QString FileName;
    uint32_t SizePage = 0, SizeBinary = 0;
    QList<PlcTypeProperty> Properties;
  } SystemBlock;
  struct {
    uint32_t SizeBinaryConst = 0, SizeBinaryInstruction = 0, SizeBinaryLcd = 0;
    QList<PlcTypeFunction> Functions;
  } ProgramBlock;
  struct {
    uint32_t SizePage = 0, SizePageInit = 0, SizeItemRow = 0, SizeItemColumn = 0;
    QList<PlcTypeProperty> Properties;
  } StatusChart;
  struct {
    QString FileName;
    uint32_t ExchSelf = 0, ExchPackSize = 0;
    QString ExchSupport;
  } Communication;
};

// True when some entry e of a support list has (code AND (e >> 16)) equal to (e AND 0xFFFF).
bool SupportListHasPackCode(const QList<uint32_t>& support, int code);

class PlcTypeEntry {
 public:
  // Reads the description, then the instruction and memory-area libraries of its folder in the
  // environment's language suffix, then the support list. Raises ExceptionError.
  void Load(const QString& descriptionPath);

  const PlcTypeDescription& Description() const { return description_; }
  const QString& PlcName() const { return description_.PlcName; }
  uint32_t SizeBinaryLcd() const { return description_.ProgramBlock.SizeBinaryLcd; }
  uint32_t PackSize() const { return description_.Communication.ExchPackSize; }
  bool SupportsPackCode(int code) const { return SupportListHasPackCode(support_, code); }
  const QList<uint32_t>& SupportList() const { return support_; }
  const QString& Path() const { return path_; }
  const QString& Folder() const { return folder_; }
  const FunLibrary& Functions() const { return funLibrary_; }
  const VarLibrary& Variables() const { return varLibrary_; }

 private:
  void ResetReader();
  void ReadStartElement(const QString& path, QXmlStreamReader& reader);
  void ReadEndElement(const QString& path, const QXmlStreamReader& reader);
  void LoadFunLibrary();
  void LoadVarLibrary();
  void ParseExchSupport();

  PlcTypeDescription description_;
  QString path_, folder_;
  FunLibrary funLibrary_;
  VarLibrary varLibrary_;
  QList<uint32_t> support_;

  int state_ = 0;
  PlcTypeDescription staged_;
  PlcTypeItem item_;
  PlcTypeProperty property_;
  PlcTypeFunction function_;
};

} }  // namespace Tovra::VarnPanel
