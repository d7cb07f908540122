#include "app/VarnApplication.h"

#include "views/GuiThread.h"

namespace Tovra { inline namespace VarnSoft {

VarnApplication::VarnApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("VarnSoft"));
  setOrganizationName(QStringLiteral("Varn"));
}

bool VarnApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCaughtError();
    return false;
  }
}

} }  // namespace Tovra::VarnSoft
