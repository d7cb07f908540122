// VarnPanel's settings file, read from the input; what was read is saved and must read again
// to the same settings.
#include "FuzzSupport.h"
#include "lib/ExceptionError.h"
#include "lib/PanelEnvironment.h"

namespace {

bool SameSettings(const Tovra::PanelEnvironment& a, const Tovra::PanelEnvironment& b) {
  return a.Lang == b.Lang && a.PlcName == b.PlcName && a.LinkType == b.LinkType && a.LinkStation == b.LinkStation &&
         a.LinkName == b.LinkName && a.LinkParameter == b.LinkParameter &&
         a.LinkParameterAdvanced == b.LinkParameterAdvanced && a.LinkTimeWaitSend == b.LinkTimeWaitSend &&
         a.LinkTimeWaitReceive == b.LinkTimeWaitReceive && a.FontFamily == b.FontFamily && a.FontSize == b.FontSize &&
         a.FontWeight == b.FontWeight && a.FontItalic == b.FontItalic && a.ColorGraphic == b.ColorGraphic &&
         a.ColorGraphicUnShow == b.ColorGraphicUnShow && a.ColorGraphicShape == b.ColorGraphicShape &&
         a.ColorSelected == b.ColorSelected && a.ColorBackground == b.ColorBackground;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = varn_fuzz::WriteInput(data, size, "KvelEnvir.xml");
  const QString file = QString::fromStdString(path.string());
  Tovra::PanelEnvironment environment;
  try {
    environment.Load(file);
  } catch (const Tovra::ExceptionError&) {
    return 0;
  }
  environment.Save(file);
  Tovra::PanelEnvironment again;
  again.Load(file);
  if (!SameSettings(environment, again)) __builtin_trap();
  return 0;
}
