// One installed PLC type. Only its name so far; the description, libraries, picture and
// plug-in bindings join it with the PLC-type folder reader.
#pragma once

#include <string>

namespace Tovra {

struct PlcType {
  std::u16string Name;
};

}  // namespace Tovra
