#include "EditorFixture.h"

#include "data/ShippedProject.h"

namespace varn_test {

using namespace Tovra;

Project& PushShippedProject(const std::string& type) { return NewShippedProject(type); }

EditorState BlockState(int32_t viewForm, bool symbolic, int32_t block) {
  EditorState state;
  state.viewForm = viewForm;
  state.symbolic = symbolic ? 1 : 0;
  state.blockNumber = block;
  return state;
}

std::vector<std::string> FormatLad(const LadDiagram& diagram) {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < diagram.rows; ++r) {
    std::vector<std::string> tokens;
    for (int32_t c = 0; c < diagram.columns; ++c) {
      std::string token = ".";
      for (const LadElement& e : diagram.elements) {
        if (e.column != c || e.row != r || !e.isCell) continue;
        if (e.kind == LadKindLine) {
          token = "-";
          continue;
        }
        token = N(e.name);
        std::string operands;
        for (const auto* list : {&e.operandsId, &e.operandsIn, &e.operandsOut})
          for (const PinText& pin : *list) operands += (operands.empty() ? "" : ",") + N(pin.text);
        if (!operands.empty()) token += "(" + operands + ")";
        if (e.number) token += "#" + std::to_string(e.number);
      }
      for (const LadElement& e : diagram.elements)
        if (e.column == c && e.row == r && !e.isCell) token += "|";
      tokens.push_back(token);
    }
    while (!tokens.empty() && tokens.back() == ".") tokens.pop_back();
    std::string row;
    for (const std::string& t : tokens) row += (row.empty() ? "" : " ") + t;
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace varn_test
