#include "project/ProjectStream.h"

#include "env/Helpers.h"

namespace Tovra {

namespace {

void Check(bool valid) {
  if (!valid) throw ExceptionParseStreamError();
}

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// Member savers of the leaf kinds.
void Int(StreamBytes& out, std::string_view key, int32_t value) { SaveStreamMember(out, key, value, SaveIntLeaf); }
void Text(StreamBytes& out, std::string_view key, std::u16string_view value) {
  const size_t at = BeginStreamRecord(key, out);
  SaveTextLeaf(value, out);
  EndStreamRecord(at, out);
}
void Texts(StreamBytes& out, std::string_view key, const std::vector<std::u16string>& values) {
  SaveStreamVector(out, key, values, SaveTextValue);
}

void SavePin(const IdText& pin, StreamBytes& out) {
  Text(out, "#1", pin.text);
  Int(out, "#2", pin.id);
}

void SavePinText(const PinText& pin, StreamBytes& out) {
  Int(out, "#1", pin.index);
  Text(out, "#2", pin.name);
  Text(out, "#3", pin.text);
}

// A name and its number as stored: joined as ComposeNumberedName joins them, except that a
// name which itself holds a "#" keeps the number 0 too, so that reading cuts it at the same "#"
// again instead of at one inside the name.
void SaveNumberedName(StreamBytes& out, std::string_view key, std::u16string_view name, int32_t number) {
  std::u16string text;
  ComposeNumberedName(text, name, number);
  if (number == 0 && name.find(u'#') != std::u16string_view::npos) text += u"#0";
  Text(out, key, text);
}

void SaveStlLine(const StlLine& line, StreamBytes& out) {
  SaveNumberedName(out, "#1", line.mnemonic, line.number);
  Texts(out, "#2", line.operands);
  Texts(out, "#3", line.comment);
}

void LoadStlLine(const StreamRange& range, StlLine& line) {
  StreamStruct s(range);
  SplitNumberedName(line.mnemonic, s.Text("#1"), line.number);
  s.Vector("#2", line.operands, LoadTextLeaf);
  s.Vector("#3", line.comment, LoadTextLeaf);
}

// A ladder element; `lowest` is the lowest column and row allowed (below 0 only on the
// clipboard, where they are relative to the cursor).
void LoadElement(const StreamRange& range, LadElement& element, int32_t lowest) {
  StreamStruct s(range);
  element.column = s.Int("#1");
  element.row = s.Int("#2");
  element.isCell = s.Flag("#3") ? 1 : 0;
  element.kind = s.Int("#4");
  Check(InRange(element.column, lowest, LadMaxCoordinate) && InRange(element.row, lowest, LadMaxCoordinate));
  Check(InRange(element.kind, LadKindLine, LadKindFxBox) && (element.isCell || element.kind == LadKindLine));
  SplitNumberedName(element.name, s.Text("#5"), element.number);
  auto pin = [](const StreamRange& r, IdText& p) {
    StreamStruct ps(r);
    p.text = ps.Text("#1");
    p.id = ps.Int("#2");
    Check(InRange(p.id, 0, LadMaxCoordinate));
  };
  auto pinText = [](const StreamRange& r, PinText& p) {
    StreamStruct ps(r);
    p.index = ps.Int("#1");
    p.name = ps.Text("#2");
    p.text = ps.Text("#3");
    Check(InRange(p.index, 0, LadMaxCoordinate));
  };
  s.Vector("#6", element.powerIn, pin);
  s.Vector("#7", element.powerOut, pin);
  s.Vector("#8", element.operandsId, pinText);
  s.Vector("#9", element.operandsIn, pinText);
  s.Vector("#10", element.operandsOut, pinText);
  s.Vector("#11", element.comment, LoadTextLeaf);
}

void LoadDiagram(const StreamRange& range, LadDiagram& diagram) {
  StreamStruct s(range);
  diagram.columns = s.Int("#1");
  diagram.rows = s.Int("#2");
  Check(InRange(diagram.columns, 0, LadMaxExtent) && InRange(diagram.rows, 0, LadMaxExtent));
  s.Vector("#3", diagram.elements, [](const StreamRange& r, LadElement& e) { LoadElement(r, e, 0); });
  UpdateNetworkExtent(diagram);
}

void SaveDiagram(const LadDiagram& diagram, StreamBytes& out) {
  Int(out, "#1", diagram.columns);
  Int(out, "#2", diagram.rows);
  SaveStreamVector(out, "#3", diagram.elements, SaveLadElement);
}

template <class Entry, class Body, class Loader>
auto TableLoader(Body Entry::*body, Loader load) {
  return [body, load](const StreamRange& range, Entry& entry) {
    StreamStruct s(range);
    s.Member("#1", entry.header, LoadTableHeader);
    s.Vector("#2", entry.*body, load);
  };
}

template <class Entry, class Body, class Saver>
auto TableSaver(Body Entry::*body, Saver save) {
  return [body, save](const Entry& entry, StreamBytes& out) {
    SaveStreamMember(out, "#1", entry.header, SaveTableHeader);
    SaveStreamVector(out, "#2", entry.*body, save);
  };
}

void LoadPouEntry(const StreamRange& range, PouEntry& entry) {
  StreamStruct s(range);
  s.Member("#1", entry.header, LoadTableHeader);
  s.Member("#2", entry.pou, LoadPou);
}

void SavePouEntry(const PouEntry& entry, StreamBytes& out) {
  SaveStreamMember(out, "#1", entry.header, SaveTableHeader);
  SaveStreamMember(out, "#2", entry.pou, SavePou);
}

template <class Value, class Saver>
StreamBytes Payload(std::string_view key, const Value& value, Saver save) {
  StreamBytes out;
  SaveStreamMember(out, key, value, save);
  return out;
}

}  // namespace

void SaveTextValue(const std::u16string& text, StreamBytes& out) { SaveTextLeaf(text, out); }

void LoadTableHeader(const StreamRange& range, TableHeader& header) {
  StreamStruct s(range);
  header.symbol = s.Text("#1");
  header.address = s.Text("#2");
  header.comment = s.Text("#3");
}

void SaveTableHeader(const TableHeader& header, StreamBytes& out) {
  Text(out, "#1", header.symbol);
  Text(out, "#2", header.address);
  Text(out, "#3", header.comment);
}

void LoadSymbolRow(const StreamRange& range, SymbolRow& row) {
  StreamStruct s(range);
  row.flags = s.Int("#1");
  row.section = s.Int("#2");
  row.type = s.Int("#3");
  row.name = s.Text("#4");
  row.address = s.Text("#5");
  row.comment = s.Text("#6");
}

void SaveSymbolRow(const SymbolRow& row, StreamBytes& out) {
  Int(out, "#1", row.flags);
  Int(out, "#2", row.section);
  Int(out, "#3", row.type);
  Text(out, "#4", row.name);
  Text(out, "#5", row.address);
  Text(out, "#6", row.comment);
}

void LoadDataBlockRow(const StreamRange& range, DataBlockRow& row) {
  StreamStruct s(range);
  row.flags = s.Int("#1");
  row.type = s.Int("#2");
  row.address = s.Text("#3");
  row.value = s.Text("#4");
  row.comment = s.Text("#5");
}

void SaveDataBlockRow(const DataBlockRow& row, StreamBytes& out) {
  Int(out, "#1", row.flags);
  Int(out, "#2", row.type);
  Text(out, "#3", row.address);
  Text(out, "#4", row.value);
  Text(out, "#5", row.comment);
}

void LoadStatusChartCell(const StreamRange& range, StatusChartCell& cell) {
  StreamStruct s(range);
  cell.format = s.Int("#1");
  cell.address = s.Text("#2");
}

void SaveStatusChartCell(const StatusChartCell& cell, StreamBytes& out) {
  Int(out, "#1", cell.format);
  Text(out, "#2", cell.address);
}

void LoadNetwork(const StreamRange& range, Network& network) {
  StreamStruct s(range);
  network.form = s.Int("#1");
  Check(network.form == FormStl || network.form == FormLad);
  s.Member("#2", network.stlLines, [](const StreamRange& r, std::vector<StlLine>& lines) {
    StreamStruct(r).Vector("#1", lines, LoadStlLine);
  });
  s.Member("#3", network.lad, LoadDiagram);
  s.Vector("#4", network.commentLines, LoadTextLeaf);
}

void SaveNetwork(const Network& network, StreamBytes& out) {
  Int(out, "#1", network.form);
  SaveStreamMember(out, "#2", network.stlLines, [](const std::vector<StlLine>& lines, StreamBytes& o) {
    SaveStreamVector(o, "#1", lines, SaveStlLine);
  });
  SaveStreamMember(out, "#3", network.lad, SaveDiagram);
  Texts(out, "#4", network.commentLines);
}

void LoadLadElement(const StreamRange& range, LadElement& element) { LoadElement(range, element, 0); }

void SaveLadElement(const LadElement& element, StreamBytes& out) {
  Int(out, "#1", element.column);
  Int(out, "#2", element.row);
  SaveStreamMember(out, "#3", element.isCell != 0, SaveFlagLeaf);
  Int(out, "#4", element.kind);
  SaveNumberedName(out, "#5", element.name, element.number);
  SaveStreamVector(out, "#6", element.powerIn, SavePin);
  SaveStreamVector(out, "#7", element.powerOut, SavePin);
  SaveStreamVector(out, "#8", element.operandsId, SavePinText);
  SaveStreamVector(out, "#9", element.operandsIn, SavePinText);
  SaveStreamVector(out, "#10", element.operandsOut, SavePinText);
  Texts(out, "#11", element.comment);
}

void LoadPou(const StreamRange& range, Pou& pou) {
  StreamStruct s(range);
  std::vector<Network> networks;
  s.Vector("#1", networks, LoadNetwork);
  pou.history.ReplaceNetworks(std::move(networks));
  s.Vector("#2", pou.locals, LoadSymbolRow);
}

void SavePou(const Pou& pou, StreamBytes& out) {
  SaveStreamVector(out, "#1", pou.history.networks, SaveNetwork);
  SaveStreamVector(out, "#2", pou.locals, SaveSymbolRow);
}

void LoadSymbolSection(const StreamRange& range, SymbolTables& tables) {
  StreamStruct(range).Entries("#1", tables.tables.current, TableLoader(&SymbolTable::rows, LoadSymbolRow));
}

void SaveSymbolSection(const SymbolTables& tables, StreamBytes& out) {
  SaveStreamMap(out, "#1", tables.tables.current, TableSaver(&SymbolTable::rows, SaveSymbolRow));
}

void LoadDataBlockSection(const StreamRange& range, DataBlockTable& table) {
  StreamStruct(range).Entries("#1", table.pages.current, TableLoader(&DataBlockPage::rows, LoadDataBlockRow));
}

void SaveDataBlockSection(const DataBlockTable& table, StreamBytes& out) {
  SaveStreamMap(out, "#1", table.pages.current, TableSaver(&DataBlockPage::rows, SaveDataBlockRow));
}

void LoadSystemBlockSection(const StreamRange& range, SystemBlockTable& table) {
  StreamStruct(range).Entries("#1", table.pages.current, TableLoader(&SystemBlockPageEntry::bytes, LoadByteLeaf));
}

void SaveSystemBlockSection(const SystemBlockTable& table, StreamBytes& out) {
  SaveStreamMap(out, "#1", table.pages.current,
                TableSaver(&SystemBlockPageEntry::bytes, [](uint8_t b, StreamBytes& o) { SaveByteLeaf(b, o); }));
}

void LoadProgramBlockSection(const StreamRange& range, ProgramBlocks& blocks) {
  StreamStruct s(range);
  blocks.viewMode = s.Int("#1");
  Check(blocks.viewMode == FormStl || blocks.viewMode == FormLad);
  s.Entries("#2", blocks.mainTable.current, LoadPouEntry);
  s.Entries("#3", blocks.subroutineTable.current, LoadPouEntry);
}

void SaveProgramBlockSection(const ProgramBlocks& blocks, StreamBytes& out) {
  Int(out, "#1", blocks.viewMode);
  SaveStreamMap(out, "#2", blocks.mainTable.current, SavePouEntry);
  SaveStreamMap(out, "#3", blocks.subroutineTable.current, SavePouEntry);
}

void LoadStatusChartSection(const StreamRange& range, StatusChartModel& charts) {
  StreamStruct(range).Entries("#1", charts.charts.current, TableLoader(&StatusChartPage::cells, LoadStatusChartCell));
}

void SaveStatusChartSection(const StatusChartModel& charts, StreamBytes& out) {
  SaveStreamMap(out, "#1", charts.charts.current, TableSaver(&StatusChartPage::cells, SaveStatusChartCell));
}

void SaveNetworkList(const std::vector<Network>& networks, StreamBytes& out) {
  SaveStreamVector(out, "#1", networks, SaveNetwork);
}

void LoadNetworkList(const StreamRange& range, std::vector<Network>& networks) {
  StreamStruct(range).Vector("#1", networks, LoadNetwork);
}

void SaveLadElementList(const std::vector<LadElement>& elements, StreamBytes& out) {
  SaveStreamVector(out, "#1", elements, SaveLadElement);
}

void LoadLadElementList(const StreamRange& range, std::vector<LadElement>& elements) {
  StreamStruct(range).Vector("#1", elements,
                             [](const StreamRange& r, LadElement& e) { LoadElement(r, e, -LadMaxCoordinate); });
}

StreamBytes MakeNetworksPayload(const std::vector<Network>& networks) {
  return Payload(ClipboardNetworksKey, networks, SaveNetworkList);
}

StreamBytes MakeCellsPayload(const std::vector<LadElement>& elements) {
  return Payload(ClipboardCellsKey, elements, SaveLadElementList);
}

ClipboardPayload ReadClipboardPayload(StreamView bytes) {
  const StreamRange whole = WholeStream(bytes);
  StreamIndex index;
  IndexStreamRecords(whole, index);
  ClipboardPayload payload;
  if (index.size() != 1) return payload;
  const StreamRange value = RecordValue(bytes, index[0]);
  if (StreamKeyEquals(bytes, index[0], ClipboardNetworksKey)) {
    LoadNetworkList(value, payload.networks);
    payload.kind = ClipboardPayload::Kind::Networks;
  } else if (StreamKeyEquals(bytes, index[0], ClipboardCellsKey)) {
    LoadLadElementList(value, payload.elements);
    payload.kind = ClipboardPayload::Kind::Cells;
  }
  return payload;
}

}  // namespace Tovra
