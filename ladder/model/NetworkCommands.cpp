// The network commands of a block and the replacement of one operand found by find and replace.
#include <algorithm>

#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "env/LadMetrics.h"
#include "model/OperandReplace.h"
#include "model/Pou.h"
#include "model/StlText.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && ToUpperCopy(a) == ToUpperCopy(b);
}

}  // namespace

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

bool Pou::PasteNetworks(const std::vector<Network>& networks) {
  if (networks.empty()) return false;
  int32_t first = 0;
  if (HasNetworkRange() || HasNetworkCaret() || HasCellCursor()) first = state.selectionFirst;
  else if (NetworkCount() != 0) return false;
  const bool pushed = history.Push(NetworkChange(first, {}, networks));
  state.ClearSelection();
  state.selectionFirst = first;
  state.selectionEnd = first + int32_t(networks.size());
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

bool Pou::CutNetworksAsText(std::u16string& text, std::u16string_view separator) {
  std::vector<Network> networks = ReadStlProgramText(text, separator, state);
  const bool result = CutNetworks(networks);
  text = WriteStlProgramText(networks, state, separator);
  return result;
}

bool Pou::CopyNetworksAsText(std::u16string& text, std::u16string_view separator) const {
  std::vector<Network> networks = ReadStlProgramText(text, separator, state);
  const bool result = CopyNetworks(networks);
  text = WriteStlProgramText(networks, state, separator);
  return result;
}

bool Pou::PasteNetworksFromText(std::u16string& text, std::u16string_view separator) {
  std::vector<Network> networks = ReadStlProgramText(text, separator, state);
  const bool result = PasteNetworks(networks);
  text = WriteStlProgramText(networks, state, separator);
  return result;
}

} }  // namespace Tovra::VarnSoft
