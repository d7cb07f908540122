#include "views/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "views/GuiThread.h"
#include "views/MessageBox.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

struct FileKind {
  const char* filterKey;  // the file kind's filter text, "(*.ext)" included
  const char* suffix;     // added to a name typed without one
};

const FileKind kProjectFiles{"FilterProject", "qmw"};
const FileKind kPmwFiles{"FilterPmw", "pmw"};
const FileKind kBinaryFiles{"FilterBinary", "bin"};

bool RunFileDialog(std::u16string& path, const FileKind& kind, bool save) {
  bool accepted = false;
  RunOnGuiThread([&] {
    QFileDialog dialog(DialogOwner());
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The folder of a typed name must exist, the file need not: opening a missing file fails
    // with the open command's own message.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({UiText(kind.filterKey), UiText("FilterAll")});
    dialog.setDefaultSuffix(QString::fromLatin1(kind.suffix));
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Our own question below, in the program's message box and language.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDirectory(DialogStartFolder(path));
    if (!path.empty()) {
      // A save proposes the given name with its own kind's suffix: the program image of
      // "plant.qmw" is "plant.bin", and the project file is never offered for replacing.
      const QFileInfo given(QString::fromStdU16String(path));
      dialog.selectFile(save ? given.completeBaseName() + u'.' + QLatin1String(kind.suffix) : given.fileName());
    }
    for (;;) {
      if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
      const QString chosen = QDir::cleanPath(dialog.selectedFiles().constFirst());
      // A save never replaces an existing file unasked, whatever filter is chosen.
      if (save && QFileInfo::exists(chosen) &&
          AskYesNo(UiText("ReplaceFile").arg(QDir::toNativeSeparators(chosen)).toStdU16String(), 48) != IdYes) {
        continue;
      }
      path = chosen.toStdU16String();
      accepted = true;
      return;
    }
  });
  return accepted;
}

}  // namespace

QString DialogStartFolder(const std::u16string& path) {
  const QString given = QString::fromStdU16String(path);
  const qsizetype slash = given.lastIndexOf(u'/');
  if (given.isEmpty() || slash < 0) return QDir::homePath();
  return given.left(slash + 1);
}

bool AskOpenProjectFile(std::u16string& path) { return RunFileDialog(path, kProjectFiles, false); }
bool AskSaveProjectFile(std::u16string& path) { return RunFileDialog(path, kProjectFiles, true); }
bool AskOpenPmwFile(std::u16string& path) { return RunFileDialog(path, kPmwFiles, false); }
bool AskSaveBinaryFile(std::u16string& path) { return RunFileDialog(path, kBinaryFiles, true); }

} }  // namespace Tovra::VarnSoft
