// VarnSoft, the PLC programming tool.
#include "app/ProjectFiles.h"
#include "app/QtWorkerUi.h"
#include "app/VarnApplication.h"
#include "app/VarnSoftApp.h"
#include "editor/GdiTables.h"
#include "env/Environment.h"

int main(int argc, char** argv) {
  Tovra::VarnApplication application(argc, argv);
  // Menus, toolbars, panes and tabs use the program's own user-interface font.
  Tovra::CreateGdiResources();
  QApplication::setFont(Tovra::GdiFont(0));

  Tovra::Environment& env = Tovra::GetEnvironment();
  Tovra::QtUserPrompts prompts;
  Tovra::CoreProjectFiles files(prompts);
  Tovra::VarnSoftApp app(env, files);
  // A start-up that failed has shown why; the configuration is left as it was.
  if (!app.InitInstance(QApplication::arguments())) return 1;
  const int code = QApplication::exec();
  return app.ExitInstance(code);
}
