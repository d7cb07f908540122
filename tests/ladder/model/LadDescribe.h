// A one-line text of a ladder diagram for test messages and expectations.
#pragma once

#include <string>

#include "model/Network.h"
#include "platform/text/Text.h"

namespace varn_test {

using namespace Tovra;

// One token per element in diagram order: "-c,r" a wire, "|c,r" a link, "KEY(ops)c,r" an element
// with its power pin offsets "<in>" and ">out" when it has more than one or its offsets are not 0.
inline std::string Describe(const LadDiagram& diagram) {
  std::string out;
  for (const LadElement& e : diagram.elements) {
    if (!out.empty()) out += ' ';
    const std::string at = std::to_string(e.column) + "," + std::to_string(e.row);
    if (e.kind == LadKindLine) {
      out += (e.isCell ? "-" : "|") + at;
      continue;
    }
    out += plat::Utf16ToUtf8(e.name) + "(";
    bool first = true;
    for (const auto* list : {&e.operandsId, &e.operandsIn, &e.operandsOut})
      for (const PinText& pin : *list) {
        if (!first) out += ",";
        first = false;
        out += plat::Utf16ToUtf8(pin.text);
      }
    out += ")" + at;
    if (e.powerIn.size() > 1 || e.powerOut.size() > 1) {
      out += "<";
      for (const IdText& pin : e.powerIn) out += std::to_string(pin.id);
      out += ">";
      for (const IdText& pin : e.powerOut) out += std::to_string(pin.id);
    }
  }
  return out;
}

}  // namespace varn_test
