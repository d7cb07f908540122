#include "LadNotation.h"

#include <sstream>
#include <stdexcept>

#include "platform/text/Text.h"
#include "support/TestPaths.h"

namespace varn_test {

using namespace Tovra;

namespace {

std::u16string W(const std::string& text) { return plat::Utf8ToUtf16(text); }

// The unit with the keyword and as many operands as the token gives.
const FunLadUnit& UnitByKeyword(const ManagerFun& library, const std::string& keyword, size_t operandCount) {
  for (const FunLadUnit& unit : library.LadUnits) {
    if (unit.Keyword == W(keyword) &&
        unit.OperandId.size() + unit.OperandIn.size() + unit.OperandOut.size() == operandCount) {
      return unit;
    }
  }
  throw std::invalid_argument("no LAD unit " + keyword + " with " + std::to_string(operandCount) + " operands");
}

void AddPins(const std::vector<FunOperand>& operands, const std::vector<std::string>& texts, size_t& next,
             std::vector<PinText>& pins) {
  for (size_t i = 0; i < operands.size(); ++i) {
    pins.emplace_back(int32_t(i), operands[i].Name, W(texts.at(next++)));
  }
}

LadElement MakeElement(const ManagerFun& library, const std::string& keyword, const std::vector<std::string>& args) {
  const FunLadUnit& unit = UnitByKeyword(library, keyword, args.size());
  LadElement element;
  element.isCell = 1;
  element.kind = unit.Look;
  element.name = unit.Keyword;
  for (size_t i = 0; i < unit.PowerIn.size(); ++i) element.powerIn.push_back(IdText{int32_t(i), unit.PowerIn[i]});
  for (size_t i = 0; i < unit.PowerOut.size(); ++i) element.powerOut.push_back(IdText{int32_t(i), unit.PowerOut[i]});
  size_t next = 0;
  AddPins(unit.OperandId, args, next, element.operandsId);
  AddPins(unit.OperandIn, args, next, element.operandsIn);
  AddPins(unit.OperandOut, args, next, element.operandsOut);
  return element;
}

// Reads one token into the elements at the given cell.
void ReadToken(const ManagerFun& library, const std::string& token, int32_t row, int32_t column,
               std::vector<LadElement>& elements) {
  size_t pos = 0;
  LadElement element;
  bool hasElement = true;
  if (token.empty()) throw std::invalid_argument("empty token");
  if (token[0] == '.') {
    hasElement = false;
    pos = 1;
  } else if (token[0] == '-') {
    element.isCell = 1;
    element.kind = LadKindLine;
    pos = 1;
  } else {
    while (pos < token.size() && std::string("(#{|").find(token[pos]) == std::string::npos) ++pos;
    const std::string keyword = token.substr(0, pos);
    std::vector<std::string> args;
    if (pos < token.size() && token[pos] == '(') {
      const size_t close = token.find(')', pos);
      if (close == std::string::npos) throw std::invalid_argument("unclosed operands in " + token);
      std::stringstream list(token.substr(pos + 1, close - pos - 1));
      for (std::string arg; std::getline(list, arg, ',');) args.push_back(arg);
      pos = close + 1;
    }
    element = MakeElement(library, keyword, args);
  }
  element.row = row;
  element.column = column;
  while (pos < token.size()) {
    const char c = token[pos];
    if (c == '#') {
      size_t end = pos + 1;
      while (end < token.size() && std::isdigit(static_cast<unsigned char>(token[end]))) ++end;
      element.number = std::stoi(token.substr(pos + 1, end - pos - 1));
      pos = end;
    } else if (c == '{') {
      const size_t close = token.find('}', pos);
      if (close == std::string::npos) throw std::invalid_argument("unclosed comment in " + token);
      element.comment.push_back(W(token.substr(pos + 1, close - pos - 1)));
      pos = close + 1;
    } else if (c == '|') {
      LadElement link;
      link.row = row;
      link.column = column;
      link.isCell = 0;
      link.kind = LadKindLine;
      if (hasElement) elements.push_back(element);
      hasElement = false;
      elements.push_back(link);
      ++pos;
    } else {
      throw std::invalid_argument("unexpected text in " + token);
    }
  }
  if (hasElement) elements.push_back(element);
}

}  // namespace

LadDiagram ParseLad(const ManagerFun& library, const std::vector<std::string>& rows) {
  std::vector<LadElement> elements;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::stringstream line(rows[r]);
    int32_t column = 0;
    for (std::string token; line >> token; ++column) ReadToken(library, token, int32_t(r), column, elements);
  }
  return LadDiagram(std::move(elements));
}

std::vector<std::string> StlText(const std::vector<StlLine>& lines) {
  std::vector<std::string> texts;
  for (const StlLine& line : lines) {
    std::string text = plat::Utf16ToUtf8(line.mnemonic);
    if (line.number != 0) text += "#" + std::to_string(line.number);
    for (size_t i = 0; i < line.operands.size(); ++i)
      text += (i == 0 ? " " : ", ") + plat::Utf16ToUtf8(line.operands[i]);
    for (const std::u16string& comment : line.comment) text += " //" + plat::Utf16ToUtf8(comment);
    texts.push_back(text);
  }
  return texts;
}

const ManagerFun& FixtureLibrary() {
  static const ManagerFun library = [] {
    ManagerFun fun;
    fun.Load(W(varn_test::FixturesDir() + "/Kvel/FixStd/ManagerFun_en_US.xml"), 2);
    return fun;
  }();
  return library;
}

}  // namespace varn_test
