// The Qt application object of VarnSoft. An error that escapes a window's event handler is shown
// in the program's error box; it never ends the program.
#pragma once

#include <QApplication>

namespace Tovra { inline namespace VarnSoft {

class VarnApplication : public QApplication {
  Q_OBJECT
 public:
  VarnApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

} }  // namespace Tovra::VarnSoft
