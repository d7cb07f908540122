// The program editor's Paste of its private clipboard record into a block, as the editor view
// runs it: the record read from the clipboard (its block count checked), whole networks pasted
// over the selected networks or at the cursor's network, cells of one network pasted at the cell
// cursor once they are known to fit there. Whatever a paste leaves, the project must save and
// read back as it was. Input: a choice byte (bit 0 the FX-mode fixture type), the selection's
// first and end network (one byte each), the cell cursor's column and row (two bytes each,
// 0xFFFF for none), then the clipboard's private block.
#include <vector>

#include "FuzzProject.h"
#include "editor/EditorCommands.h"
#include "env/ExceptionBase.h"
#include "env/Helpers.h"
#include "model/OperationReport.h"
#include "model/PouConversion.h"
#include "views/EditorClipboard.h"

namespace {

Tovra::MemoryClipboard& Clipboard() {
  static Tovra::MemoryClipboard clipboard;
  return clipboard;
}

int32_t Coordinate(uint16_t value) { return value == 0xFFFF ? -1 : int32_t(value); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varn_fuzz::InstallFixturePlcTypes();
  Tovra::SetClipboardBackend(&Clipboard());
  if (Tovra::RegisterPrivateClipboardFormat() == 0) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const uint8_t choice = input.Byte();
  Tovra::Project& project = varn_fuzz::OnlyNewProject((choice & 1) ? u"FIX-FX" : u"FIX-STD");
  Tovra::OperationReport quiet(0, 0, 100);
  Tovra::ConvertAllPous(quiet, project.programBlocks, Tovra::FormLad);
  Tovra::Pou& pou = Tovra::FindPou(0, project.programBlocks);
  pou.state.selectionFirst = input.Byte();
  pou.state.selectionEnd = input.Byte();
  pou.state.cursorColumn = Coordinate(input.Word());
  pou.state.cursorRow = Coordinate(input.Word());
  const std::string_view block = input.Rest();
  Tovra::MemoryClipboard& clipboard = Clipboard();
  clipboard.DataFormat = Tovra::PrivateClipboardFormat();
  clipboard.Data.assign(block.begin(), block.end());

  const std::vector<Tovra::Network> before = pou.history.networks;
  // Where the editor pastes: over a range of networks, or at the cell cursor of a LAD view.
  const bool networksPlace = pou.HasNetworkRange();
  const bool cellsPlace = !networksPlace && pou.HasCellCursor() && pou.state.viewForm == Tovra::FormLad;
  try {
    if (networksPlace || cellsPlace) {
      const Tovra::ClipboardPayload record = Tovra::ReadEditorClipboard();
      if (record.kind == Tovra::ClipboardPayload::Kind::Networks && !record.networks.empty()) {
        pou.PasteNetworks(record.networks);
      } else if (cellsPlace && record.kind == Tovra::ClipboardPayload::Kind::Cells && !record.elements.empty()) {
        Tovra::CheckCellsFitAt(record.elements, pou.state.cursorColumn, pou.state.cursorRow);
        Tovra::PasteCells(pou, record.elements);
      }
    }
  } catch (const Tovra::ExceptionError&) {
    // The editor shows the paste error; the block must stay as it was.
    if (pou.history.networks != before) __builtin_trap();
  }
  varn_fuzz::CheckProjectSavesAndReadsBack();
  return 0;
}
