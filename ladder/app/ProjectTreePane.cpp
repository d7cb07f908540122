#include "app/ProjectTreePane.h"

#include <QTimer>

#include "app/MainFrame.h"
#include "views/DialogHelpers.h"
#include "views/GuiThread.h"
#include "views/ProjectTree.h"

namespace Tovra { inline namespace VarnSoft {

void InstallProjectTree(MainFrame& frame, std::function<void(std::u16string_view)> showHelpTopic) {
  ProjectTreeHooks hooks;
  hooks.askText = [](const std::u16string& prompt, std::u16string& text, TextKind kind) {
    return AskText(prompt, text, kind);
  };
  hooks.showHelpTopic = std::move(showHelpTopic);
  // Posted: the command runs once the double click that asked for it is over.
  hooks.postCommand = [&frame](int number) {
    QTimer::singleShot(0, &frame, [&frame, number] { RunGuarded([&] { frame.RunCommand(number); }); });
  };
  frame.SetPaneWidget(PaneKind::ProjectManager, new CProjectManagerView(std::move(hooks)));
}

} }  // namespace Tovra::VarnSoft
