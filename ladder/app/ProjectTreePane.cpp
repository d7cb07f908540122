#include "app/ProjectTreePane.h"

#include <QInputDialog>
#include <QTimer>

#include "app/MainFrame.h"
#include "views/GuiThread.h"
#include "views/ProjectTree.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra {

namespace {

// The one-line prompt of the tree's Edit commands.
bool AskTreeText(QWidget* owner, const std::u16string& prompt, std::u16string& text) {
  bool ok = false;
  const QString typed =
      QInputDialog::getText(owner, ResourceString(107), ToQString(prompt), QLineEdit::Normal, ToQString(text), &ok);
  if (ok) text = ToU16(typed);
  return ok;
}

}  // namespace

void InstallProjectTree(MainFrame& frame, std::function<void(std::u16string_view)> showHelpTopic) {
  ProjectTreeHooks hooks;
  hooks.askText = [&frame](const std::u16string& prompt, std::u16string& text) {
    return AskTreeText(&frame, prompt, text);
  };
  hooks.showHelpTopic = std::move(showHelpTopic);
  // Posted: the command runs once the double click that asked for it is over.
  hooks.postCommand = [&frame](int number) {
    QTimer::singleShot(0, &frame, [&frame, number] { RunGuarded([&] { frame.RunCommand(number); }); });
  };
  frame.SetPaneWidget(PaneKind::ProjectManager, new CProjectManagerView(std::move(hooks)));
}

}  // namespace Tovra
