// Statement-list program text as the clipboard and the STL editor hand it over, read into
// networks of a project of either fixture type, each network then converted to ladder as the
// LAD view shows it. Input: a choice byte (bit 0 the FX type, bit 1 UTF-16 text instead of
// UTF-8, bit 2 LF instead of CR LF lines, bit 3 symbolic addressing, bit 4 convert to ladder),
// then the text.
#include <vector>

#include "FuzzProject.h"
#include "env/ExceptionBase.h"
#include "model/EditorState.h"
#include "model/Network.h"
#include "model/StlText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varn_fuzz::InstallFixturePlcTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const uint8_t choice = input.Byte();
  const std::string_view rest = input.Rest();
  const std::u16string text = (choice & 2) ? varn_fuzz::Utf16Units(rest, false) : plat::Utf8ToUtf16(rest);
  const std::u16string separator = (choice & 4) ? u"\n" : u"\r\n";
  Tovra::Project& project = varn_fuzz::OnlyNewProject((choice & 1) ? u"FIX-FX" : u"FIX-STD");
  Tovra::EditorState state;
  state.viewForm = Tovra::FormStl;
  state.symbolic = (choice & 8) ? 1 : 0;
  state.blockNumber = 0;
  try {
    std::vector<Tovra::Network> networks = Tovra::ReadStlProgramText(text, separator, state, project);
    for (Tovra::Network& network : networks) {
      Tovra::WriteStlProgramText({network}, state, separator);
      if (!(choice & 16)) continue;
      try {
        network.ConvertToLad();
      } catch (const Tovra::ExceptionError&) {
        // A network the converter refuses stays in STL.
      }
    }
  } catch (const Tovra::ExceptionError&) {
  }
  Tovra::GetEnvironment().ProjectList.clear();
  return 0;
}
