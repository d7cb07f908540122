// The device-details dialog's decisions without its window: the lists a pin's access key gives,
// and the operand composed from the typed text and the modifier controls, on both shipped types.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "env/Constant.h"
#include "model/LocalVariables.h"
#include "model/Project.h"
#include "views/DeviceDetails.h"

using namespace Tovra;
using varn_test::N;
using varn_test::W;

namespace {

constexpr const char* kStd = "ZR50-TLMQV81";
constexpr const char* kFx = "ZR32-KPTN40";

// The FX box pins: a word source that takes constants and index registers, and a bit contact.
constexpr char16_t kFxWordSource[] = u"Wcvz:";
constexpr char16_t kFxContact[] = u"Tvz:+:tvzX:tvzY:tvzM:tvzS:tvT:tvC:tvSM:";
// The standard type's double-word move source: constants, address-of, direct, pointer.
constexpr char16_t kStdDwordSource[] = u"Dcavp:";

std::vector<std::string> Texts(const std::vector<std::u16string>& texts) {
  std::vector<std::string> out;
  for (const std::u16string& t : texts) out.push_back(N(t));
  return out;
}

// Index of the kinds-list entry whose text starts with the prefix.
int32_t FormStartingWith(const DeviceDetailModel& model, std::u16string_view prefix) {
  for (size_t i = 0; i < model.FormTexts().size(); ++i)
    if (std::u16string_view(model.FormTexts()[i]).starts_with(prefix)) return int32_t(i);
  return -1;
}

TEST(DeviceDetails, ListsOfTheKey) {
  const Project& project = varn_test::PushShippedProject(kFx);
  const DeviceDetailModel bits(project, false, 0, kFxContact, DataTypeBool);
  EXPECT_TRUE(bits.BitGroupItems().empty());  // a bit pin offers no bit groups
  EXPECT_FALSE(bits.Forms().empty());
  EXPECT_NE(bits.Forms().back().Kinds, FormConstant);  // no "c": no constant entry

  const DeviceDetailModel words(project, false, 0, kFxWordSource, DataTypeInt);
  EXPECT_EQ(Texts(words.BitGroupItems()), (std::vector<std::string>{"K1", "K2", "K3", "K4"}));
  ASSERT_FALSE(words.Forms().empty());
  EXPECT_EQ(words.Forms().back().Kinds, FormConstant);
  EXPECT_EQ(words.FormTexts().size(), words.Forms().size());
  const int32_t d = FormStartingWith(words, u"D0 ~ ");
  ASSERT_GE(d, 0);
  EXPECT_TRUE(words.Forms()[size_t(d)].Kinds & KindIndexed);

  const DeviceDetailModel dwords(varn_test::PushShippedProject(kStd), false, 0, kStdDwordSource, DataTypeDword);
  EXPECT_EQ(dwords.BitGroupItems().size(), 8u);
  // Direct forms first, then address-of, then pointer; each marked on both ends of its range.
  std::vector<int32_t> order;
  for (const AccessForm& form : dwords.Forms()) {
    const int32_t group = form.Kinds == FormConstant ? 3 : (form.Kinds & KindAddressOf) ? 1 : (form.Kinds & KindPointer) ? 2 : 0;
    order.push_back(group);
  }
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  const int32_t address = FormStartingWith(dwords, u"&");
  ASSERT_GE(address, 0);
  EXPECT_NE(dwords.FormTexts()[size_t(address)].find(u" ~ &"), std::u16string::npos);
  EXPECT_GE(FormStartingWith(dwords, u"*"), 0);

  EXPECT_EQ(IndexRegisterItems().size(), 17u);
  EXPECT_EQ(N(IndexRegisterItems()[1]), "Z");
  EXPECT_EQ(N(IndexRegisterItems()[2]), "Z1");
  EXPECT_EQ(N(IndexRegisterItems()[9]), "V");
  EXPECT_EQ(N(IndexRegisterItems()[16]), "V7");
}

TEST(DeviceDetails, AddressOfRoundTrip) {
  DeviceDetailModel model(varn_test::PushShippedProject(kStd), false, 0, kStdDwordSource, DataTypeDword);
  const DetailView view = model.Show(u"&VB4");
  EXPECT_TRUE(view.valid);
  EXPECT_EQ(view.editText, u"VB4");
  EXPECT_TRUE(view.controls.addressEnabled && view.controls.addressOn);
  EXPECT_FALSE(view.controls.valueEnabled || view.controls.valueOn || view.controls.pointerEnabled);
  EXPECT_FALSE(view.controls.indexEnabled);
  EXPECT_EQ(view.controls.index, -1);
  EXPECT_EQ(model.Result(*view.editText, view.controls), u"&VB4");
  // With "Use as address" on, typed text keeps the address-of form.
  const DetailView typed = model.OperandChanged(u"VB8", view.controls);
  EXPECT_TRUE(typed.valid);
  EXPECT_FALSE(typed.editText);
  EXPECT_EQ(model.Result(u"VB8", typed.controls), u"&VB8");
  // A pointer shows its own radio button.
  const DetailView pointer = model.Show(u"*VD0");
  EXPECT_TRUE(pointer.valid && pointer.controls.pointerOn && !pointer.controls.addressOn);
  EXPECT_EQ(model.Result(u"VD0", pointer.controls), u"*VD0");
  // With "Use as value" on, a typed "&" is overruled.
  const DetailView direct = model.Show(u"VD0");
  ASSERT_TRUE(direct.valid && direct.controls.valueOn);
  EXPECT_EQ(model.Result(u"&VD4", direct.controls), u"VD4");
}

TEST(DeviceDetails, IndexRegister) {
  DeviceDetailModel model(varn_test::PushShippedProject(kFx), false, 0, kFxWordSource, DataTypeInt);
  const DetailView view = model.Show(u"D10Z1");
  ASSERT_TRUE(view.valid);
  EXPECT_EQ(view.editText, u"D10");
  EXPECT_TRUE(view.controls.valueOn && view.controls.indexEnabled);
  EXPECT_EQ(view.controls.index, 2);  // "Z1"
  EXPECT_EQ(model.Result(u"D10", view.controls), u"D10Z1");
  DetailControls none = view.controls;
  none.index = 0;  // "NONE"
  EXPECT_EQ(model.Result(u"D10", none), u"D10");
  DetailControls v3 = view.controls;
  v3.index = 12;  // "V3"
  EXPECT_EQ(model.Result(u"D10", v3), u"D10V3");
  // A register written in the text wins over the list.
  EXPECT_EQ(model.Result(u"D10Z2", v3), u"D10Z2");
}

TEST(DeviceDetails, BitGroupsOfAWordPin) {
  DeviceDetailModel model(varn_test::PushShippedProject(kFx), false, 0, kFxWordSource, DataTypeInt);
  // X counts bits in groups: a word needs one.
  const DetailView bare = model.Show(u"X0");
  EXPECT_FALSE(bare.valid);
  EXPECT_EQ(bare.editText, u"X0");
  EXPECT_EQ(bare.controls, DetailControls{});
  EXPECT_EQ(model.CurrentForm(), -1);
  EXPECT_EQ(model.Result(u"X0", bare.controls), u"X0");  // the text as typed

  const int32_t x = FormStartingWith(model, u"K4X0");
  ASSERT_GE(x, 0);
  const std::optional<DetailView> chosen = model.FormSelected(x);
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen->valid);
  EXPECT_EQ(chosen->editText, u"X000");  // the range's first operand, without its group
  EXPECT_TRUE(chosen->controls.bitGroupEnabled);
  EXPECT_EQ(chosen->controls.bitGroup, 0);  // "K1"
  EXPECT_EQ(chosen->controls.form, x);
  EXPECT_FALSE(model.FormSelected(x));  // the current entry again: nothing
  DetailControls k4 = chosen->controls;
  k4.bitGroup = 3;
  EXPECT_EQ(model.Result(u"X000", k4), u"K4X000");
  // Typed with a group, the group is shown; typed without, the list's group is used.
  const DetailView k2 = model.Show(u"K2X10");
  EXPECT_TRUE(k2.valid);
  EXPECT_EQ(k2.editText, u"X10");
  EXPECT_EQ(k2.controls.bitGroup, 1);
  const DetailView typed = model.OperandChanged(u"X20", k2.controls);
  EXPECT_TRUE(typed.valid);
  EXPECT_EQ(model.Result(u"X20", typed.controls), u"K2X20");
}

TEST(DeviceDetails, Constants) {
  DeviceDetailModel model(varn_test::PushShippedProject(kFx), false, 0, kFxWordSource, DataTypeInt);
  const int32_t constant = int32_t(model.Forms().size()) - 1;
  const std::optional<DetailView> zero = model.FormSelected(constant);
  ASSERT_TRUE(zero);
  EXPECT_TRUE(zero->valid);
  EXPECT_EQ(zero->editText, u"0");
  EXPECT_FALSE(zero->controls.valueEnabled || zero->controls.bitGroupEnabled || zero->controls.indexEnabled);
  EXPECT_EQ(zero->controls.form, constant);

  const DetailView typed = model.Show(u"K100");
  EXPECT_TRUE(typed.valid);
  EXPECT_EQ(typed.editText, u"K100");
  EXPECT_EQ(typed.controls.form, constant);
  EXPECT_EQ(model.Result(u"K100", typed.controls), u"K100");
  EXPECT_FALSE(model.Show(u"K99999").valid);  // outside an INT
}

TEST(DeviceDetails, Symbols) {
  Project& project = varn_test::PushShippedProject(kStd);
  project.symbolTables.SetRowName(0, 0, u"Start");
  project.symbolTables.SetRowAddress(0, 0, u"I0.0");
  project.symbolTables.SetRowName(0, 1, u"Broken");  // no address: not listed
  ASSERT_TRUE(SetLocalRowName(0, 0, u"tmp"));
  const SymbolRow& local = GetLocalRow(0, 0);
  ASSERT_EQ(local.flags, RowFullyValid);

  DeviceDetailModel model(project, false, 0, u"Tv:", DataTypeBool);
  EXPECT_EQ(Texts(model.SymbolNames()), (std::vector<std::string>{"#tmp", "Start"}));
  EXPECT_EQ(model.SymbolAddresses().front(), local.address);
  const std::optional<DetailView> picked = model.SymbolSelected(0);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->editText, local.address);  // the address, not the "#" name
  EXPECT_FALSE(model.SymbolSelected(2));

  // Another block's locals, and free mode, list only the symbol tables.
  EXPECT_EQ(Texts(DeviceDetailModel(project, false, int32_t(SubroutineIdBase), u"Tv:", DataTypeBool).SymbolNames()),
            std::vector<std::string>{"Start"});
  EXPECT_EQ(Texts(DeviceDetailModel(project, true, -1, u"Tv:", -1).SymbolNames()), std::vector<std::string>{"Start"});
}

TEST(DeviceDetails, FreeModeLibrary) {
  Project& project = varn_test::PushShippedProject(kStd);
  // The type gives no second library: free mode falls back on the first.
  ASSERT_TRUE(project.managerVarAlt.Regions.empty());
  EXPECT_TRUE(DeviceDetailModel(project, true, -1, u"Tv:", -1).Show(u"I0.0").valid);
  // A second library with only the first region decides alone.
  project.managerVarAlt = project.managerVar;
  project.managerVarAlt.Regions.resize(1);
  const std::u16string only = project.managerVarAlt.Regions.front().Name;
  DeviceDetailModel free(project, true, -1, u"Tv:", -1);
  for (const std::u16string& text : free.FormTexts()) EXPECT_TRUE(text.starts_with(only)) << N(text);
  EXPECT_NE(&free.Library(), &project.managerVar);
  EXPECT_GT(DeviceDetailModel(project, false, 0, u"Tv:", DataTypeBool).FormTexts().size(), free.FormTexts().size());
}

}  // namespace
