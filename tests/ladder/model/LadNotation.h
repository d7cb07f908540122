// A compact text form of ladder diagrams for the converter's tests and benchmark. Each row is a
// string of cell tokens separated by blanks, one token per column:
//   .              an empty cell          -            a horizontal wire
//   KEY(a,b,..)    the element whose LAD unit has the keyword KEY, with its operand texts
//                  (identifier, input and output operands in order); KEY alone for none
// A token may be followed by "#n" (the element's number), "{text}" (its comment) and "|" (a
// vertical link from the cell's right edge down to the next row). Power pins are placed one per
// row, as the editor places them.
#pragma once

#include <string>
#include <vector>

#include "env/ManagerFun.h"
#include "model/Network.h"

namespace varn_test {

// Throws std::invalid_argument for a token it cannot read or a keyword the library lacks.
Tovra::LadDiagram ParseLad(const Tovra::ManagerFun& library, const std::vector<std::string>& rows);

// "MNEMONIC#n op1, op2 //comment" per line (UTF-8), the parts that are present.
std::vector<std::string> StlText(const std::vector<Tovra::StlLine>& lines);

// The fixture type's instruction library (English), loaded once.
const Tovra::ManagerFun& FixtureLibrary();

}  // namespace varn_test
