#include "app/VarnApplication.h"

#include "views/GuiThread.h"

namespace Tovra {

VarnApplication::VarnApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("VarnSoft"));
  setOrganizationName(QStringLiteral("Varn"));
}

bool VarnApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace Tovra
