// What the device-details dialog decides for one operand pin, without its window: the address
// ranges that the pin's access key allows (and the constant range when it allows constants), the
// symbols of the project, and the operand composed from a typed text and the dialog's choices of
// bit group, addressing and index register. The dialog shows the lists and the control states
// this model gives and hands back what the user changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "env/AccessKey.h"
#include "env/Operand.h"

namespace Tovra { inline namespace VarnSoft {

class ManagerVar;
class Project;

// The kinds word of the constant entry of the kinds list (its region and access are null).
inline constexpr int32_t FormConstant = 16;

// The states of the modifier controls, as the dialog shows them and as the user left them.
struct DetailControls {
  int32_t form = -1;  // selected entry of the kinds list; -1 none
  bool bitGroupEnabled = false;
  int32_t bitGroup = -1;  // selected item of the bit-group list ("K1" is 0); -1 none
  bool valueEnabled = false;
  bool valueOn = false;
  bool addressEnabled = false;
  bool addressOn = false;
  bool pointerEnabled = false;
  bool pointerOn = false;
  bool indexEnabled = false;
  int32_t index = -1;  // selected item of the index-register list ("NONE" is 0); -1 none

  bool operator==(const DetailControls&) const = default;
};

// What the dialog shows after a step: the mark, the control states and, when the step rewrites
// the operand edit, its new text.
struct DetailView {
  bool valid = false;
  DetailControls controls;
  std::optional<std::u16string> editText;
};

// "NONE", "Z", "Z1" .. "Z7", "V", "V1" .. "V7".
const std::vector<std::u16string>& IndexRegisterItems();

class DeviceDetailModel {
 public:
  // Free mode: no pin (data type -1), no block; the project's second memory-area library when
  // it has regions, else the first. Otherwise the first, with the locals of `block` listed.
  DeviceDetailModel(const Project& project, bool freeMode, int32_t block, std::u16string key, int32_t dataType);

  const ManagerVar& Library() const { return *library_; }
  // "K1" .. "K2", "K4" or "K8" by the key's width; none for a bit key.
  const std::vector<std::u16string>& BitGroupItems() const { return bitGroups_; }
  const std::vector<AccessForm>& Forms() const { return forms_; }
  const std::vector<std::u16string>& FormTexts() const { return formTexts_; }
  const std::vector<std::u16string>& SymbolNames() const { return symbolNames_; }
  const std::vector<std::u16string>& SymbolAddresses() const { return symbolAddresses_; }
  int32_t CurrentForm() const { return current_; }

  // The dialog opens on a text, or a symbol was chosen (its address is shown): a found operand
  // is shown in plain direct form with its modifiers in the controls.
  DetailView Show(std::u16string_view text);
  // The edit changed: the text composed with the controls as they stand decides the mark and
  // the controls; the edit keeps what was typed.
  DetailView OperandChanged(std::u16string_view text, const DetailControls& now);
  // A kinds-list selection other than the current one: its first operand (or the type's zero)
  // and the controls that go with it; nothing for the current one or an index outside the list.
  std::optional<DetailView> FormSelected(int32_t index);
  std::optional<DetailView> SymbolSelected(int32_t index);
  // OK: the composed operand when it is valid, else the text as typed.
  std::u16string Result(std::u16string_view text, const DetailControls& now) const;

 private:
  bool Compose(std::u16string_view text, const DetailControls& now, OperandAddress& operand) const;
  // The entry of the operand's region and access that takes its addressing kind; -1 when the
  // key does not allow the operand.
  int32_t FindForm(const OperandAddress& operand, OperandCode& code) const;
  bool IsConstant(std::u16string_view text) const;
  DetailView FoundView(int32_t form, const OperandAddress& operand) const;
  DetailView ConstantView() const;
  DetailView InvalidView() const;
  // Controls of an operand entry: the radio button of its kinds, the index register when it
  // may take one, the bit group when its access counts bits in groups.
  DetailControls FormControls(int32_t form) const;

  const Project& project_;
  const ManagerVar* library_;
  std::u16string key_;
  int32_t dataType_;
  bool allowsConstant_ = false;
  std::vector<std::u16string> bitGroups_;
  std::vector<AccessForm> forms_;
  std::vector<std::u16string> formTexts_;
  std::vector<std::u16string> symbolNames_;
  std::vector<std::u16string> symbolAddresses_;
  int32_t current_ = -1;
};

} }  // namespace Tovra::VarnSoft
