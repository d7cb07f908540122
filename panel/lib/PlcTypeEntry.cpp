/*
 * Loads one PLC type. ReadXmlFile callbacks drive a state machine over the description XML, then
 * the function library, variable library and exchange-support list are loaded from the same
 * folder. Start events fill staged_ and the item_, property_ and function_ buffers, and end events
 * move finished buffers into their lists. staged_ becomes description_ only after ReadXmlFile
 * returns, and ParseExchSupport reads description_, so that copy must come first.
 */
#include "lib/PlcTypeEntry.h"

#include <QXmlStreamReader>
#include <utility>

#include "lib/ExceptionError.h"
#include "lib/PanelEnvironment.h"
#include "lib/PanelUtil.h"
#include "lib/XmlRead.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// Element and parent state of the reader states 1 to 15.
const XmlStateInfo kStates[16] = {
    {"", -1},           {"PlcType", 0},      {"Describe", 1},      {"Item", 2},
    {"SymbolVar", 1},   {"Property", 4},     {"DataBlock", 1},     {"Property", 6},
    {"SystemBlock", 1}, {"Property", 8},     {"ProgramBlock", 1},  {"Function", 10},
    {"Property", 11},   {"StatusChart", 1},  {"Property", 13},     {"Communication", 1},
};

// Children of the root that only VarnSoft's reader of the same file knows; the panel editor
// passes over them with all they contain.
bool IsForeignRootChild(QStringView name) {
  // Checked only for direct children of the root (state 1).
  return name == QLatin1String("Module") || name == QLatin1String("FatalErrors") || name == QLatin1String("NonFatalErrors");
}

PlcTypeProperty ReadProperty(const XmlAttributes& a) {
  PlcTypeProperty p;
  p.PageBegin = a.Number("PageBegin");
  p.PageEnd = a.Number("PageEnd");
  p.GroupName = a.Text("GroupName");
  p.Address = a.Text("Address");
  p.Symbol = a.Text("Symbol");
  p.Comment = a.Text("Comment");
  return p;
}

void ReadTableSizes(const XmlAttributes& a, PlcTypeDescription::Table& table) {
  table.SizePage = a.Number("SizePage");
  table.SizePageInit = a.Number("SizePageInit");
  table.SizeItem = a.Number("SizeItem");
  table.SizeItemInit = a.Number("SizeItemInit");
}

}  // namespace

void PlcTypeEntry::ResetReader() {
  // State 0 means outside the root element, matching the empty first row of kStates.
  state_ = 0;
  staged_ = PlcTypeDescription{};
  item_ = PlcTypeItem{};
  property_ = PlcTypeProperty{};
  function_ = PlcTypeFunction{};
}

void PlcTypeEntry::Load(const QString& descriptionPath) {
  ResetReader();
  ReadXmlFile(
      descriptionPath, [&](QXmlStreamReader& r) { ReadStartElement(descriptionPath, r); },
      [&](QXmlStreamReader& r) { ReadEndElement(descriptionPath, r); });
  description_ = staged_;
  path_ = descriptionPath;
  // Keeps the text before the last '/', or an empty folder when there is no slash:
  // "a/Kvel/X/PlcType_en.xml" gives "a/Kvel/X".
  folder_ = descriptionPath.left(std::max<qsizetype>(0, descriptionPath.lastIndexOf(u'/')));
  // Clears the staging buffers once their contents have been copied.
  ResetReader();
  LoadFunLibrary();
  LoadVarLibrary();
  ParseExchSupport();
}

void PlcTypeEntry::ReadStartElement(const QString& path, QXmlStreamReader& reader) {
  // Skipping happens before EnterXmlState, so nothing inside these elements reaches the state
  // table.
  if (state_ == 1 && IsForeignRootChild(reader.name())) {
    reader.skipCurrentElement();
    return;
  }
  const int next = EnterXmlState(path, reader, kStates, state_);
  state_ = next;

  const XmlAttributes a(path, reader);
  PlcTypeDescription& d = staged_;
  // States 5, 7, 9, 12 and 14 are all "Property" elements under different parents; they share the
  // property_ buffer, and the end handler routes it by state.
  switch (next) {
    case 1:
      d.PlcName = a.Text("PlcName");
      d.PlcInfor = a.Text("PlcInfor");
      d.FxMode = a.Number("FxMode");
      break;
    case 2: d.ImageFile = a.Text("ImageFile"); break;
    case 3:
      item_.Key = a.Text("Key");
      item_.Value = a.Text("Value");
      break;
    case 4: ReadTableSizes(a, d.SymbolVar); break;
    case 6: ReadTableSizes(a, d.DataBlock); break;
    case 8:
      d.SystemBlock.FileName = a.Text("FileName");
      d.SystemBlock.SizePage = a.Number("SizePage");
      d.SystemBlock.SizeBinary = a.Number("SizeBinary");
      break;
    case 10:
      d.ProgramBlock.SizeBinaryConst = a.Number("SizeBinaryConst");
      d.ProgramBlock.SizeBinaryInstruction = a.Number("SizeBinaryInstruction");
      d.ProgramBlock.SizeBinaryLcd = a.Number("SizeBinaryLcd");
      break;
    case 11: {
      PlcTypeFunction& f = function_;
      f.GroupName = a.Text("GroupName");
      // The two arrays are parallel, numbers[i] receiving attribute names[i], so they must keep
      // the same order and length.
      uint32_t* const numbers[] = {&f.SizePage, &f.SizePageInit, &f.SizeItem, &f.SizeItemInit, &f.SizeParamLocal,
                                   &f.EnableParamLocalIn, &f.EnableParamLocalOut, &f.EnableParamLocalInOut,
                                   &f.EnableParamLocalTemp, &f.EnableParamDynamic, &f.EnableParamStatic, &f.Subroutine};
      const char* const names[] = {"SizePage", "SizePageInit", "SizeItem", "SizeItemInit", "SizeParamLocal",
                                   "EnableParamLocalIn", "EnableParamLocalOut", "EnableParamLocalInOut",
                                   "EnableParamLocalTemp", "EnableParamDynamic", "EnableParamStatic", "Subroutine"};
      for (size_t i = 0; i < std::size(names); ++i) *numbers[i] = a.Number(names[i]);
      break;
    }
    case 13:
      d.StatusChart.SizePage = a.Number("SizePage");
      d.StatusChart.SizePageInit = a.Number("SizePageInit");
      d.StatusChart.SizeItemRow = a.Number("SizeItemRow");
      d.StatusChart.SizeItemColumn = a.Number("SizeItemColumn");
      break;
    case 15:
      d.Communication.FileName = a.Text("FileName");
      d.Communication.ExchSelf = a.Number("ExchSelf");
      d.Communication.ExchPackSize = a.Number("ExchPackSize");
      d.Communication.ExchSupport = a.Text("ExchSupport");
      break;
    case 5: case 7: case 9: case 12: case 14:
      property_ = ReadProperty(a);
      break;
    default:
      break;
  }
}

void PlcTypeEntry::ReadEndElement(const QString& path, const QXmlStreamReader& reader) {
  const int parent = LeaveXmlState(path, reader, kStates, state_);
  PlcTypeDescription& d = staged_;
  // state_ still holds the closing element's state here, so the right list receives the buffer
  // before state_ moves to the parent.
  switch (state_) {
    case 3: d.Items.append(std::exchange(item_, PlcTypeItem{})); break;
    case 5: d.SymbolVar.Properties.append(std::exchange(property_, PlcTypeProperty{})); break;
    case 7: d.DataBlock.Properties.append(std::exchange(property_, PlcTypeProperty{})); break;
    case 9: d.SystemBlock.Properties.append(std::exchange(property_, PlcTypeProperty{})); break;
    case 11: d.ProgramBlock.Functions.append(std::exchange(function_, PlcTypeFunction{})); break;
    // A function's properties close before the function itself, so they collect in function_,
    // which case 11 appends when the function ends.
    case 12: function_.Properties.append(std::exchange(property_, PlcTypeProperty{})); break;
    case 14: d.StatusChart.Properties.append(std::exchange(property_, PlcTypeProperty{})); break;
    default: break;
  }
  state_ = parent;
}

void PlcTypeEntry::LoadFunLibrary() {
  funLibrary_.Load(folder_ + QStringLiteral("/ManagerFun_") + GlobalEnvironment().LangSuffix + QStringLiteral(".xml"), 0);
}

void PlcTypeEntry::LoadVarLibrary() {
  varLibrary_.Load(folder_ + QStringLiteral("/ManagerVar_") + GlobalEnvironment().LangSuffix + QStringLiteral(".xml"));
}

void PlcTypeEntry::ParseExchSupport() {
  QStringList pieces;
  SplitText(QStringLiteral("|"), description_.Communication.ExchSupport, pieces);
  // The text alternates hexadecimal mask and value, as in "FF00|1200". An empty text gives no
  // pieces and an empty support list.
  if (pieces.size() % 2 != 0) ThrowFileError(path_, "XmlExchSupportMaskError");
  QList<uint32_t> support;
  for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
    uint32_t mask = 0, value = 0;
    // Masks and values are 16-bit: a wider one would spill into the other half of the entry.
    if (!ParseHexNumber(pieces[i], mask) || !ParseHexNumber(pieces[i + 1], value) || mask > 0xFFFF || value > 0xFFFF) {
      ThrowFileError(path_, "XmlExchSupportMaskError");
    }
    // Mask "FF00" with value "1200" is stored as 0xFF001200.
    support.append((mask << 16) | value);
  }
  support_ = support;
}

bool SupportListHasPackCode(const QList<uint32_t>& support, int code) {
  const uint32_t c = static_cast<uint32_t>(code);
  for (uint32_t e : support) {
    // A code matches when its bits under the mask equal the value: 0x1234 & 0xFF00 is 0x1200,
    // which matches 0xFF001200. An empty list matches nothing.
    if ((c & (e >> 16)) == (e & 0xFFFF)) return true;
  }
  return false;
}

} }  // namespace Tovra::VarnPanel
