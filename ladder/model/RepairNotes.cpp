/*
 * Builds the localized lines of RepairNotes, each starting with the table or place it concerns and
 * appended to Lines in call order. Every piece of fixed text goes through SayInUiLanguage, so a
 * line is written in the language in effect when it is added. Also holds the loaded-row type
 * check, which throws instead of noting, and NameTable, which forms the table names that begin
 * many lines.
 */
#include "model/RepairNotes.h"

#include <string>

#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "env/Language.h"
#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// std::to_string gives only ASCII digits, so widening each char to char16_t gives the same text.
std::u16string Number(size_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

const char16_t* SayInUiLanguage(const char16_t* english, const char16_t* chinese, const char16_t* portuguese) {
  const char16_t* text = PickByLanguage(english, chinese, portuguese);
  // A null pick falls back to the English text, so callers always get a usable string.
  return text ? text : english;
}

void CheckLoadedRowType(int32_t type, std::u16string_view table, size_t row) {
  // Types 0 through 12 pass silently; any other value, negative ones included, throws.
  if (type >= 0 && type < 13) return;
  std::u16string detail = u"\r\n  ";
  detail += table;
  detail += SayInUiLanguage(u", row ", u"，第 ", u", linha ");
  // Rows are reported counting from one: row index 4 appears as row 5.
  detail += Number(row + 1);
  detail += SayInUiLanguage(u": data type ", u" 行：数据类型 ", u": tipo de dado ");
  const std::string code = std::to_string(type);
  detail.append(code.begin(), code.end());
  detail += SayInUiLanguage(u" is not one of 0 to 12", u" 不在 0 到 12 之间", u" não está entre 0 e 12");
  // The detail starts with CR LF and an indent, so it reads as an extra line under the exception's
  // own message.
  throw ExceptionLogicError(detail);
}

void RepairNotes::TableDropped(std::u16string_view table) {
  std::u16string line(table);
  line += SayInUiLanguage(u": removed, the PLC type does not allow it", u"：已删除，PLC 类型不允许该表",
                         u": removida, o tipo de PLC não a permite");
  Lines.push_back(std::move(line));
}

void RepairNotes::TableReplaced(std::u16string_view table) {
  std::u16string line(table);
  line += SayInUiLanguage(u": not valid, replaced by its default", u"：无效，已替换为默认值",
                         u": inválida, substituída pelo padrão");
  Lines.push_back(std::move(line));
}

void RepairNotes::Cut(std::u16string_view table, size_t kept, size_t total, const char16_t* english,
                      const char16_t* chinese, const char16_t* portuguese) {
  std::u16string line(table);
  line += u": ";
  // The count shown is what was cut, total minus kept: kept 100 of total 130 gives "30 of 130"
  // followed by the caller's ending.
  line += Number(total - kept);
  line += SayInUiLanguage(u" of ", u" / ", u" de ");
  line += Number(total);
  line += SayInUiLanguage(english, chinese, portuguese);
  Lines.push_back(std::move(line));
}

void RepairNotes::RowsCut(std::u16string_view table, size_t kept, size_t total) {
  Cut(table, kept, total, u" rows beyond the limit were removed", u" 行超出限制，已删除",
      u" linhas além do limite foram removidas");
}

void RepairNotes::NetworksCut(std::u16string_view table, size_t kept, size_t total) {
  Cut(table, kept, total, u" networks beyond the limit were removed", u" 个网络超出限制，已删除",
      u" redes além do limite foram removidas");
}

void RepairNotes::CellsCut(std::u16string_view table, size_t kept, size_t total) {
  Cut(table, kept, total, u" addresses beyond the chart's cells were removed", u" 个地址超出图表单元格，已删除",
      u" endereços além das células da tabela foram removidos");
}

void RepairNotes::NameReplaced(std::u16string_view table, std::u16string_view name, std::u16string_view standard) {
  // QuotedBeginning is applied to both the rejected name and its replacement before they are
  // joined into the line.
  Lines.push_back(std::u16string(table) + SayInUiLanguage(u": the name ", u"：名称 ", u": o nome ") + QuotedBeginning(name) +
                  SayInUiLanguage(u" is not valid and was replaced by its default ", u" 无效，已替换为默认名称 ",
                                  u" não é válido e foi substituído pelo padrão ") +
                  QuotedBeginning(standard));
}

void RepairNotes::AddressReplaced(std::u16string_view table, std::u16string_view address, std::u16string_view standard) {
  Lines.push_back(std::u16string(table) + SayInUiLanguage(u": the address ", u"：地址 ", u": o endereço ") +
                  QuotedBeginning(address) +
                  SayInUiLanguage(u" is not its own and was replaced by ", u" 不是它自己的地址，已替换为 ",
                                  u" não é o seu e foi substituído por ") +
                  QuotedBeginning(standard));
}

void RepairNotes::AddressEmptied(std::u16string_view place, std::u16string_view address) {
  Lines.push_back(std::u16string(place) + SayInUiLanguage(u": the address ", u"：地址 ", u": o endereço ") +
                  QuotedBeginning(address) +
                  SayInUiLanguage(u" is not one the chart can show and was emptied", u" 不是状态表能显示的地址，已清空",
                                  u" não é um endereço que a tabela possa mostrar e foi esvaziado"));
}

void RepairNotes::LocalMadeTemp(std::u16string_view place, std::u16string_view name, std::u16string_view section) {
  // The section text is inserted as given, without quotes, unlike the variable name.
  Lines.push_back(std::u16string(place) + SayInUiLanguage(u": the variable ", u"：变量 ", u": a variável ") +
                  QuotedBeginning(name) + SayInUiLanguage(u" of the section ", u" 属于本块没有的 ", u" da seção ") +
                  std::u16string(section) +
                  SayInUiLanguage(u", which the block does not have, was made a TEMP variable", u" 段，已改为 TEMP 变量",
                                  u", que o bloco não tem, passou a ser uma variável TEMP"));
}

std::u16string RepairNotes::Text() const {
  // One line per recorded change, in the order they were added, separated by CR LF.
  return Lines.Joined(u"\r\n");
}

std::u16string NameTable(std::u16string_view symbol, std::u16string_view address, uint32_t id) {
  // Falls back to the numeric id only when both texts are empty; for example, id 3 gives "3".
  if (symbol.empty() && address.empty()) return Number(id);
  std::u16string name(symbol);
  if (!address.empty()) {
    // The symbol "Motors" with an address gives "Motors (address)"; an address alone gives
    // "(address)" with no leading space; a symbol alone is returned unchanged.
    if (!name.empty()) name += u' ';
    name += u'(';
    name += address;
    name += u')';
  }
  return name;
}

} }  // namespace Tovra::VarnSoft
