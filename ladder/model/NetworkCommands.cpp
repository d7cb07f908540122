// The network commands of a block and the replacement of one operand found by find and replace.
#include <algorithm>
#include <climits>
#include <exception>
#include <string>

#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "env/LadMetrics.h"
#include "model/OperandReplace.h"
#include "model/OperationReport.h"
#include "model/Pou.h"
#include "model/PouConversion.h"
#include "model/Project.h"
#include "model/StlText.h"
#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && ToUpperCopy(a) == ToUpperCopy(b);
}

const std::u16string* StlOperandAt(const std::vector<StlLine>& lines, const ProgramLocation& location) {
  if (location.size() != 5) return nullptr;
  const int32_t line = location[3], operand = location[4];
  if (line < 0 || size_t(line) >= lines.size()) return nullptr;
  const std::vector<std::u16string>& operands = lines[size_t(line)].operands;
  if (operand < 0 || size_t(operand) >= operands.size()) return nullptr;
  return &operands[size_t(operand)];
}

const LadElement* LadElementAt(const LadDiagram& diagram, const ProgramLocation& location) {
  if (location.size() != 8) return nullptr;
  auto element = std::find_if(diagram.elements.begin(), diagram.elements.end(), [&](const LadElement& e) {
    return e.column == location[3] && e.row == location[4] && e.isCell == 1;
  });
  return element == diagram.elements.end() ? nullptr : &*element;
}

// The list of the first of the id, input and output indexes that is set.
const PinText* LadPinAt(const LadElement& element, const ProgramLocation& location) {
  if (location.size() != 8) return nullptr;
  const std::vector<PinText>* lists[] = {&element.operandsId, &element.operandsIn, &element.operandsOut};
  for (size_t k = 0; k < 3; ++k) {
    const int32_t index = location[5 + k];
    if (index == -1) continue;
    return index >= 0 && size_t(index) < lists[k]->size() ? &(*lists[k])[size_t(index)] : nullptr;
  }
  return nullptr;
}

bool ReplaceStlOperand(std::u16string_view replacement, const ProgramLocation& location, std::vector<StlLine>& lines,
                       std::u16string_view text) {
  auto* operand = const_cast<std::u16string*>(StlOperandAt(lines, location));
  if (!operand || !SameTextIgnoringCase(*operand, text)) return false;
  *operand = replacement;
  return true;
}

bool ReplaceLadOperand(std::u16string_view replacement, LadDiagram& diagram, const ProgramLocation& location,
                       std::u16string_view text) {
  const LadElement* element = LadElementAt(diagram, location);
  auto* pin = element ? const_cast<PinText*>(LadPinAt(*element, location)) : nullptr;
  if (!pin || !SameTextIgnoringCase(pin->text, text)) return false;
  pin->text = replacement;
  UpdateNetworkExtent(diagram);
  return true;
}

bool NetworkReplaceOperand(Network& network, const EditorState& state, const ProgramLocation& location,
                           std::u16string_view text, std::u16string_view replacement) {
  switch (FormViewKey(network.form, state.viewForm)) {
    case KeyStlInStl: return ReplaceStlOperand(replacement, location, network.stlLines, text);
    case KeyLadInLad: return ReplaceLadOperand(replacement, network.lad, location, text);
    case KeyStlInLad:
    case KeyLadInStl: return false;
    default: throw ExceptionLogicError();
  }
}

bool Pou::ReplaceAt(const ProgramLocation& location, std::u16string_view text, std::u16string_view replacement) {
  const bool stl = location.size() == 5 && location[0] == 2 && state.viewForm == FormStl;
  const bool lad = location.size() == 8 && location[0] == 3 && state.viewForm == FormLad;
  if (!stl && !lad) return false;
  CheckEnteringText(replacement, TextKind::Operand);
  const int32_t index = location[2];
  if (index < 0 || index >= NetworkCount()) return false;
  Network copy = history.networks[size_t(index)];
  state.workNetwork = index;
  if (!NetworkReplaceOperand(copy, state, location, text, replacement) || copy == history.networks[size_t(index)])
    return false;
  return history.Push(NetworkChange(index, {Network()}, {std::move(copy)}));
}

bool Pou::CopyNetworks(std::vector<Network>& out) const {
  if (!HasNetworkRange()) return false;
  out.assign(history.networks.begin() + state.selectionFirst, history.networks.begin() + state.selectionEnd);
  return false;
}

bool Pou::CutNetworks(std::vector<Network>& out) {
  if (!HasNetworkRange()) return false;
  CopyNetworks(out);
  const int32_t first = state.selectionFirst, count = state.selectionEnd - state.selectionFirst;
  const bool pushed = history.Push(NetworkChange(first, std::vector<Network>(size_t(count)), {}));
  state.ClearSelection();
  return pushed;
}

namespace {

// Where a paste inserts: before the selected or current network, or at 0 in a block without
// networks; false when there is no such place.
bool PastePlace(const Pou& pou, int32_t& first) {
  first = 0;
  if (pou.HasNetworkRange() || pou.HasNetworkCaret() || pou.HasCellCursor()) first = pou.state.selectionFirst;
  else if (pou.NetworkCount() != 0) return false;
  return true;
}

std::u16string Decimal(int64_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// Brings each network not in the target form into it, as the block's change of view would where
// the network stands (at first + its position); one that does not convert keeps its form and is
// listed with its conversion's error. Networks already in the form are left as they are.
void ConvertNetworksTo(const Pou& pou, int32_t target, std::vector<Network>& networks, int32_t first,
                       std::vector<UnconvertedNetwork>* failed) {
  if (target != FormStl && target != FormLad) return;
  if (std::all_of(networks.begin(), networks.end(), [&](const Network& n) { return n.form == target; })) return;
  OperationReport quiet(0, 0, 100);
  const NetworkViewStep step(uint32_t(pou.state.blockNumber), true, target, pou.state.symbolic != 0, quiet);
  for (size_t i = 0; i < networks.size(); ++i) {
    if (networks[i].form == target) continue;
    const int32_t index = first + int32_t(i);
    std::exception_ptr failure;
    if (step.Convert(networks[i], index, &failure) || !failed) continue;
    try {
      std::rethrow_exception(failure);
    } catch (const ExceptionError& error) {
      failed->push_back({index, error.Message()});
    }
  }
}

}  // namespace

void Pou::CheckRoomFor(size_t added) const {
  if (added != 0) CheckNetworkLimit(size_t(NetworkCount()) + std::min<size_t>(added, INT32_MAX));
}

void Pou::CheckNetworkLimit(size_t total) const {
  const Project* project = CurrentProjectOrNull();
  if (!project || state.blockNumber < 0) return;
  const uint32_t number = uint32_t(state.blockNumber);
  const ProgramBlocks& blocks = project->programBlocks;
  const int32_t limit = blocks.NetworkLimit(number);
  if (limit < 0 || total <= size_t(limit)) return;
  const PouEntry* entry = blocks.FindEntry(number);
  std::u16string detail = u"\r\n  ";
  detail += entry ? NameTable(entry->header.symbol, entry->header.address, number) : NameTable(u"", u"", number);
  detail += SayInUiLanguage(u" holds at most ", u" 最多容纳 ", u" comporta no máximo ");
  detail += Decimal(limit);
  detail += SayInUiLanguage(u" networks; the edit would give it ", u" 个网络，此编辑将使其达到 ",
                            u" redes; a edição a deixaria com ");
  detail += Decimal(int64_t(total));
  detail += SayInUiLanguage(u". Nothing was changed.", u" 个。未作任何更改。", u". Nada foi alterado.");
  throw ExceptionNetworkLimitError(detail);
}

bool Pou::PasteNetworks(std::vector<Network> networks, std::vector<UnconvertedNetwork>* unconverted) {
  if (networks.empty()) return false;
  int32_t first = 0;
  if (!PastePlace(*this, first)) return false;
  CheckRoomFor(networks.size());
  ConvertNetworksTo(*this, state.viewForm, networks, first, unconverted);
  // As the block keeps them: converted into its view, with symbols in a block shown so.
  CheckEnteringNetworks(networks, CurrentProject(), TextEntry::Paste);
  const int32_t count = int32_t(networks.size());
  const bool pushed = history.Push(NetworkChange(first, {}, std::move(networks)));
  state.ClearSelection();
  state.selectionFirst = first;
  state.selectionEnd = first + count;
  return pushed;
}

bool Pou::DeleteNetworks() {
  int32_t count = 0;
  if (HasNetworkRange()) count = state.selectionEnd - state.selectionFirst;
  else if (HasNetworkCaret() || HasCellCursor()) count = 1;
  else return false;
  const bool pushed = history.Push(NetworkChange(state.selectionFirst, std::vector<Network>(size_t(count)), {}));
  state.ClearSelection();
  return pushed;
}

namespace {

Network EmptyNetwork(int32_t viewForm) {
  CheckNetworkForm(viewForm);
  Network network;
  network.form = viewForm;
  return network;
}

bool InsertEmptyNetwork(Pou& pou, int32_t at) {
  pou.CheckRoomFor(1);
  const bool pushed = pou.history.Push(NetworkChange(at, {}, {EmptyNetwork(pou.state.viewForm)}));
  pou.state.ClearSelection();
  pou.state.selectionFirst = at;
  pou.state.selectionEnd = at + 1;
  return pushed;
}

}  // namespace

bool Pou::InsertNetwork() {
  const bool any = HasNetworkRange() || HasNetworkCaret() || HasCellCursor();
  return InsertEmptyNetwork(*this, any ? state.selectionFirst : 0);
}

bool Pou::InsertNetworkBelow() {
  int32_t at = 0;
  if (HasNetworkRange()) at = state.selectionEnd;
  else if (HasNetworkCaret() || HasCellCursor()) at = state.selectionFirst + 1;
  return InsertEmptyNetwork(*this, at);
}

void Pou::SelectAll() {
  if (NetworkCount() == 0) return;
  state.ClearSelection();
  state.selectionFirst = 0;
  state.selectionEnd = NetworkCount();
}

namespace {

// The block's state as the STL view has it, for writing and reading STL program text.
EditorState InStlView(const EditorState& state) {
  EditorState stl = state;
  stl.viewForm = FormStl;
  return stl;
}

// The text of networks taken from the block at `first`: in the STL view as they stand; in the
// LAD view each as the LAD -> STL conversion writes it, a network that does not convert being
// left out and listed. Either way the operands are written in the addressing form the block is
// shown in, also those of a network held in STL form that were written in the other one (an
// address given a symbol since), as the conversion writes those of a converted network.
std::u16string NetworksAsText(const Pou& pou, std::vector<Network> networks, int32_t first,
                              std::u16string_view separator, std::vector<UnconvertedNetwork>* withoutStl) {
  for (Network& network : networks)
    if (network.form == FormStl)
      ApplyAddressingToNetwork(pou.state.symbolic != 0, uint32_t(pou.state.blockNumber), network);
  if (pou.state.viewForm != FormLad) return WriteStlProgramText(networks, pou.state, separator);
  ConvertNetworksTo(pou, FormStl, networks, first, withoutStl);
  std::erase_if(networks, [](const Network& network) { return network.form != FormStl; });
  return WriteStlProgramText(networks, InStlView(pou.state), separator);
}

}  // namespace

bool Pou::CutNetworksBut(std::vector<UnconvertedNetwork>& staying) {
  if (!HasNetworkRange()) return false;
  const int32_t first = state.selectionFirst, end = state.selectionEnd;
  std::vector<Network> kept;
  for (const UnconvertedNetwork& network : staying)
    if (network.index >= first && network.index < end) kept.push_back(history.networks[size_t(network.index)]);
  if (kept.size() == size_t(end - first)) return false;
  const bool pushed = history.Push(NetworkChange(first, std::vector<Network>(size_t(end - first)), std::move(kept)));
  state.ClearSelection();
  // The networks that stayed close up at the start of the range, in their order.
  int32_t at = first;
  for (UnconvertedNetwork& network : staying)
    if (network.index >= first && network.index < end) network.index = at++;
  return pushed;
}

bool Pou::CutNetworksAsText(std::u16string& text, std::u16string_view separator,
                            std::vector<UnconvertedNetwork>* withoutStl) {
  if (!HasNetworkRange()) {
    text = WriteStlProgramText(ReadStlProgramText(text, separator, state), state, separator);
    return false;
  }
  std::vector<UnconvertedNetwork> left;
  CopyNetworksAsText(text, separator, &left);
  const bool result = CutNetworksBut(left);
  if (withoutStl) *withoutStl = std::move(left);
  return result;
}

bool Pou::CopyNetworksAsText(std::u16string& text, std::u16string_view separator,
                             std::vector<UnconvertedNetwork>* withoutStl) const {
  std::vector<Network> networks = ReadStlProgramText(text, separator, state);
  const bool result = CopyNetworks(networks);
  if (HasNetworkRange())
    text = NetworksAsText(*this, std::move(networks), state.selectionFirst, separator, withoutStl);
  else
    text = WriteStlProgramText(networks, state, separator);
  return result;
}

bool Pou::PasteNetworksFromText(std::u16string& text, std::u16string_view separator) {
  std::vector<Network> networks = ReadStlProgramText(text, separator, state);
  text = WriteStlProgramText(networks, InStlView(state), separator);
  return PasteNetworks(std::move(networks));
}

} }  // namespace Tovra::VarnSoft
