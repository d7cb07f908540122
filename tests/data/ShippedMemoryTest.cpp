// The shipped types' memory maps in a project of the type, as the programming tool uses them.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ShippedProject.h"
#include "env/AccessKey.h"
#include "env/Operand.h"
#include "model/DataBlocks.h"
#include "model/SymbolTables.h"
#include "platform/text/Text.h"

namespace {

using namespace Tovra;

std::string Text(const std::u16string& text) { return plat::Utf16ToUtf8(text); }

// The constant pool belongs to the compiler: an operand in it is packed from a constant and read
// back as one, so no text may name it, or an upload would turn that operand into a number. It
// is refused as an instruction operand, a symbol address and a data-block address, while a
// constant's operand word still packs into the pool's slot and reads back.
TEST(ShippedTypeOperands, TheConstantPoolIsNoOperand) {
  struct Case {
    const char* type;
    const char16_t* word;  // a word operand of the same type that is accepted everywhere
  };
  for (const Case& c : {Case{"ZR50-TLMQV81", u"VW0"}, Case{"ZR32-KPTN40", u"D0"}}) {
    SCOPED_TRACE(c.type);
    Project& project = varn_test::NewShippedProject(c.type);
    const ManagerVar& var = project.managerVar;
    for (const char16_t* key : {u"Wcavp:", u"Wcvz:", u"Wv:", u"Wv:-:Lv:"}) {
      uint32_t word = 0;
      EXPECT_FALSE(OperandTextToCodeForKey(u"CONSTW0", var, key, word)) << Text(key);
      EXPECT_FALSE(OperandTextToCodeForKey(u"CONSTB0", var, key, word)) << Text(key);
    }
    constexpr int32_t kWord = 2;
    for (const auto& [address, valid] : {std::pair{c.word, true}, std::pair{u"CONSTW0", false}}) {
      SCOPED_TRACE(Text(address));
      project.symbolTables.SetRowType(0, 0, kWord);
      project.symbolTables.SetRowName(0, 0, u"Pool");
      project.symbolTables.SetRowAddress(0, 0, address);
      EXPECT_EQ((project.symbolTables.GetRow(0, 0).flags & RowAddressValid) != 0, valid);
      project.dataBlocks.SetRowType(0, 0, kWord);
      project.dataBlocks.SetRowAddress(0, 0, address);
      EXPECT_EQ((project.dataBlocks.GetRow(0, 0).flags & DataAddressValid) != 0, valid);
    }
    for (int32_t kind : {KindDirect, KindIndexed}) {
      if (kind == KindIndexed && var.FxMode == 0) continue;
      OperandCode constant;
      constant.Kind = kind;
      constant.Slot = var.ConstSlot;
      constant.Width = kWord;
      constant.Offset = 4 * 1000;
      constant.IndexRegister = kind == KindIndexed ? 3 : 0;
      uint32_t word = 0;
      EncodeOperandCode(var, constant, word);
      OperandCode back;
      DecodeOperandCode(word, var, back);
      EXPECT_EQ(back, constant);
    }
  }
}

}  // namespace
