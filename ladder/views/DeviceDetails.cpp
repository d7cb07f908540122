/*
 * Builds what the device-details dialog shows for one operand pin, without any widgets. The
 * constructor fills parallel lists once: the bit groups from the key's width, the key's access
 * forms with their range texts (plus a constant entry last when allowed) and the valid symbol
 * names with their addresses. Show, OperandChanged, FormSelected and SymbolSelected each return a
 * DetailView and record the selected form in current_, which FormSelected compares against.
 * Compose and FindForm are shared: the typed text is parsed, completed with the control states,
 * and matched to a form through the library's key check. Library errors are turned into "not
 * allowed" by OrNothing.
 */
#include "views/DeviceDetails.h"

#include "env/Constant.h"
#include "env/ExceptionBase.h"
#include "env/ManagerVar.h"
#include "env/OperandResolve.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Forms and operands of these kinds show the value radio button and print without a mark.
constexpr int32_t kDirectKinds = KindDirect | KindIndexed;

// The operand as its plain direct form prints it: name, offset and bit.
std::u16string PlainText(OperandAddress operand) {
  // Group count, index register and addressing kind are cleared, so only the name, offset and bit
  // are printed.
  operand.Kind = KindDirect;
  operand.GroupCount = -1;
  operand.IndexRegister = IndexNone;
  std::u16string text;
  FormatOperand(operand, text);
  return text;
}

std::u16string PlainText(std::u16string_view text) {
  OperandAddress operand;
  // Text that does not parse as an operand is returned unchanged.
  return operand.ParseOperand(text) ? PlainText(operand) : std::u16string(text);
}

std::u16string FormText(const AccessForm& form) {
  const auto [first, last] = GetAccessRangeText(*form.RegionRef, *form.AccessRef);
  std::u16string mark;
  // Address-of forms get "&", the other non-direct forms "*", and direct or indexed forms get
  // none, so a range prints as "A ~ B", "&A ~ &B" or "*A ~ *B".
  if (!(form.Kinds & kDirectKinds)) mark = (form.Kinds & KindAddressOf) ? u"&" : u"*";
  return mark + first + u" ~ " + mark + last;
}

// A key the library's author got wrong allows nothing.
template <class Call>
auto OrNothing(Call call) -> decltype(call()) {
  // An ExceptionError gives a value-initialised result: false for a check, an empty string for a
  // text.
  try {
    return call();
  } catch (const ExceptionError&) {
    return {};
  }
}

}  // namespace

const std::vector<std::u16string>& IndexRegisterItems() {
  // Item 0 is "NONE" and item i is register i - 1 for the 16 registers 0 to 15; FoundView and
  // Compose rely on this one-item offset.
  static const std::vector<std::u16string> items = [] {
    std::vector<std::u16string> list{u"NONE"};
    for (int32_t reg = 0; reg < 16; ++reg) {
      std::u16string text;
      AppendIndexRegisterSuffix(reg, text);
      list.push_back(text);
    }
    return list;
  }();
  return items;
}

DeviceDetailModel::DeviceDetailModel(const Project& project, bool freeMode, int32_t block, std::u16string key,
                                     int32_t dataType)
    : project_(project),
      library_(freeMode && !project.managerVarAlt.Regions.empty() ? &project.managerVarAlt : &project.managerVar),
      key_(std::move(key)),
      dataType_(dataType) {
  // A key whose width cannot be parsed leaves -1, so it gets no bit groups.
  int32_t width = -1;
  try {
    width = AccessKey::ParseWidth(key_);
  } catch (const ExceptionError&) {
  }
  // Byte gives 2 groups, word 4, dword 8, any other width none. Item g - 1 is "K" plus the digit
  // g, so a word key lists "K1" to "K4".
  const int32_t groups = width == WidthByte ? 2 : width == WidthWord ? 4 : width == WidthDword ? 8 : 0;
  for (int32_t g = 1; g <= groups; ++g) bitGroups_.push_back(u"K" + std::u16string(1, char16_t(u'0' + g)));

  // The range texts are added only when listing succeeded, one per form, so formTexts_[i] always
  // describes forms_[i].
  if (OrNothing([&] { return ListAccessKeyForms(*library_, key_, forms_); }))
    for (const AccessForm& form : forms_) formTexts_.push_back(FormText(form));
  allowsConstant_ = OrNothing([&] { return (AccessKey::ParseFlags(key_) & KeyConstant) != 0; });
  if (allowsConstant_) {
    // The constant entry is added only when the type's value range text is not empty. It is the
    // last entry and has null region and access, which IsConstant and ConstantView rely on.
    std::u16string range = OrNothing([&] { return GetValueRangeText(*library_, dataType_); });
    if (!range.empty()) {
      forms_.push_back(AccessForm{FormConstant, nullptr, nullptr});
      formTexts_.push_back(std::move(range));
    }
  }

  // In free mode, or without a block, no locals are listed. A block's locals get a "#" prefix, and
  // only fully valid rows are taken, so names and addresses stay in step.
  if (!freeMode && block >= 0) {
    if (const PouEntry* entry = project.programBlocks.FindEntry(uint32_t(block))) {
      for (const SymbolRow& row : entry->pou.locals) {
        if (row.flags != RowFullyValid) continue;
        symbolNames_.push_back(u"#" + row.name);
        symbolAddresses_.push_back(row.address);
      }
    }
  }
  for (const auto& [id, table] : project.symbolTables.tables.current) {
    for (const SymbolRow& row : table.rows) {
      if (row.flags != RowFullyValid) continue;
      symbolNames_.push_back(row.name);
      symbolAddresses_.push_back(row.address);
    }
  }
}

bool DeviceDetailModel::IsConstant(std::u16string_view text) const {
  // A constant is accepted only when the key allows constants and the constant entry was actually
  // added at the end of the list.
  if (!allowsConstant_ || forms_.empty() || forms_.back().Kinds != FormConstant) return false;
  ConstantValue value;
  return value.Parse(*library_, dataType_, text);
}

int32_t DeviceDetailModel::FindForm(const OperandAddress& operand, OperandCode& code) const {
  const Region* region = nullptr;
  const Access* access = nullptr;
  // The library checks the operand against the key and reports the region and access it resolved
  // to. The first form with those same two pointers whose kinds include the operand's kind is
  // chosen.
  if (!OrNothing([&] { return library_->OperandToCodeForKey(key_, operand, code, &region, &access); })) return -1;
  for (size_t i = 0; i < forms_.size(); ++i) {
    const AccessForm& form = forms_[i];
    if (form.RegionRef == region && form.AccessRef == access && (form.Kinds & operand.Kind)) return int32_t(i);
  }
  return -1;
}

DetailControls DeviceDetailModel::FormControls(int32_t index) const {
  const AccessForm& form = forms_[size_t(index)];
  DetailControls c;
  c.form = index;
  // Bit groups apply only when the region enables them and the access is not a bit access but has
  // a bit offset.
  c.bitGroupEnabled = form.RegionRef->GroupEnable != 0 && form.AccessRef->Width != WidthBit &&
                      form.AccessRef->Offset == WidthBit;
  if (form.Kinds & kDirectKinds) {
    c.valueEnabled = c.valueOn = true;
    c.indexEnabled = (form.Kinds & KindIndexed) != 0;
    // An indexed form starts on item 0, "NONE"; FoundView may replace it with the operand's
    // register.
    if (c.indexEnabled) c.index = 0;
  } else if (form.Kinds & KindAddressOf) {
    c.addressEnabled = c.addressOn = true;
  } else {
    c.pointerEnabled = c.pointerOn = true;
  }
  return c;
}

DetailView DeviceDetailModel::FoundView(int32_t form, const OperandAddress& operand) const {
  DetailView view;
  view.valid = true;
  view.controls = FormControls(form);
  DetailControls& c = view.controls;
  // GroupCount is 1-based: a count of 2 selects item 1, "K2". A count outside the list leaves the
  // bit group unselected.
  if (c.bitGroupEnabled && operand.GroupCount >= 1 && size_t(operand.GroupCount) <= bitGroups_.size())
    c.bitGroup = operand.GroupCount - 1;
  // Item 0 of the index list is "NONE", so register r is item r + 1.
  if (c.indexEnabled) c.index = operand.IndexRegister + 1;
  return view;
}

DetailView DeviceDetailModel::ConstantView() const {
  DetailView view;
  view.valid = true;
  // The constant entry is always the last form, and no modifier control applies to it.
  view.controls.form = int32_t(forms_.size()) - 1;
  return view;
}

DetailView DeviceDetailModel::InvalidView() const { return DetailView{}; }

DetailView DeviceDetailModel::Show(std::u16string_view text) {
  DetailView view;
  OperandAddress operand;
  OperandCode code;
  // An operand the library rejects still counts as valid when it parses as a constant of the pin's
  // data type; otherwise the view is invalid with every control cleared.
  const int32_t form = operand.ParseOperand(text) ? FindForm(operand, code) : -1;
  if (form >= 0) {
    view = FoundView(form, operand);
    // A found operand is rewritten in plain direct form, because its group and index now show in
    // the controls.
    view.editText = PlainText(operand);
  } else {
    view = IsConstant(text) ? ConstantView() : InvalidView();
    view.editText = std::u16string(text);
  }
  // Remembered so that the list selection made while this view is applied is recognised by
  // FormSelected as the current one.
  current_ = view.controls.form;
  return view;
}

bool DeviceDetailModel::Compose(std::u16string_view text, const DetailControls& now, OperandAddress& operand) const {
  if (!operand.ParseOperand(text)) return false;
  // The controls only add what the text lacks. With no group count in the text and item 1
  // selected, GroupCount becomes 2; the register is taken from the list only when the text has
  // none. The kind always follows the radio button that is checked.
  if (operand.GroupCount < 0 && now.bitGroup >= 0) operand.GroupCount = now.bitGroup + 1;
  if (now.valueOn) {
    if (now.index > 0) {
      operand.Kind = KindIndexed;
      if (operand.IndexRegister == IndexNone) operand.IndexRegister = now.index - 1;
    } else {
      operand.Kind = KindDirect;
    }
  } else if (now.addressOn) {
    operand.Kind = KindAddressOf;
  } else if (now.pointerOn) {
    operand.Kind = KindPointer;
  }
  return true;
}

DetailView DeviceDetailModel::OperandChanged(std::u16string_view text, const DetailControls& now) {
  OperandAddress operand;
  OperandCode code;
  const int32_t form = Compose(text, now, operand) ? FindForm(operand, code) : -1;
  // No edit text is returned, so applying this view does not overwrite what the user is typing.
  DetailView view = form >= 0 ? FoundView(form, operand) : IsConstant(text) ? ConstantView() : InvalidView();
  current_ = view.controls.form;
  return view;
}

std::optional<DetailView> DeviceDetailModel::FormSelected(int32_t index) {
  // Reselecting the current form, or an index outside the list, returns nothing and changes no
  // state.
  if (index == current_ || index < 0 || size_t(index) >= forms_.size()) return std::nullopt;
  current_ = index;
  const AccessForm& form = forms_[size_t(index)];
  DetailView view;
  view.valid = true;
  if (form.Kinds == FormConstant) {
    view.controls.form = index;
    std::u16string zero;
    // The constant entry puts the data type's formatted zero in the edit, with no modifier
    // control.
    ConstantValue::Format(dataType_, *library_, ConstantValue{}, zero);
    view.editText = zero;
    return view;
  }
  view.controls = FormControls(index);
  // A form with bit groups starts on "K1".
  if (view.controls.bitGroupEnabled && !bitGroups_.empty()) view.controls.bitGroup = 0;
  // The edit gets the first address of the form's range in plain direct form.
  view.editText = PlainText(GetAccessRangeText(*form.RegionRef, *form.AccessRef).first);
  return view;
}

std::optional<DetailView> DeviceDetailModel::SymbolSelected(int32_t index) {
  if (index < 0 || size_t(index) >= symbolAddresses_.size()) return std::nullopt;
  // Shown just as if the dialog had opened on the symbol's address.
  return Show(symbolAddresses_[size_t(index)]);
}

std::u16string DeviceDetailModel::Result(std::u16string_view text, const DetailControls& now) const {
  OperandAddress operand;
  OperandCode code;
  std::u16string result;
  // The composed operand replaces the text only when it passes the key check and formats;
  // otherwise the typed text is returned, constants included.
  if (Compose(text, now, operand) &&
      OrNothing([&] { return library_->OperandToCodeForKey(key_, operand, code); }) &&
      FormatOperand(operand, result))
    return result;
  return std::u16string(text);
}

} }  // namespace Tovra::VarnSoft
