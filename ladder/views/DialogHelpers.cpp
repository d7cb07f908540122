/*
 * Each helper runs its dialog through RunDialog, which hops to the GUI thread and parents the
 * dialog on DialogOwner(), so a caller on any thread gets back only a yes or no and, on OK, its
 * changed value. Password texts are taken out of the dialog and their buffers overwritten with
 * zeros before release, whichever way the dialog ends. The Modbus query gets a callback that
 * routes its reference button to the device-details dialog for any operand of a key.
 */
#include "views/DialogHelpers.h"

#include <QApplication>
#include <algorithm>

#include "env/Helpers.h"
#include "env/PlcType.h"
#include "views/DeviceDialogs.h"
#include "views/GuiThread.h"
#include "views/LinkSheet.h"
#include "views/MessageBox.h"
#include "views/ModbusAddressDialog.h"
#include "views/QtText.h"
#include "views/SmallDialogs.h"
#include "views/TextEntry.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Runs the work, which shows a dialog, on the GUI thread; nothing without an application with
// windows. The answer is the work's.
template <class Work>
bool RunDialog(Work&& work) {
  // Stays false when the running application is not a QApplication, so every helper then reports
  // Cancel and leaves the caller's value as it was.
  bool answer = false;
  RunOnGuiThread([&] {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) answer = work(DialogOwner());
  });
  return answer;
}

// The characters are overwritten before clear, because clear alone leaves them in the string's
// reserved buffer.
void Wipe(std::u16string& text) {
  std::fill(text.begin(), text.end(), u'\0');
  text.clear();
}

}  // namespace

bool AskText(const std::u16string& prompt, std::u16string& text, TextKind kind) {
  return RunDialog([&](QWidget* owner) {
    CMainInputStrDlg dialog(owner, ToQString(prompt), ToQString(text));
    HoldTextKind(*dialog.Edit(), kind);
    if (dialog.exec() != QDialog::Accepted) return false;
    text = ToU16(dialog.Text());
    return true;
  });
}

bool AskPlcPasswordText(std::u16string& password) {
  return RunDialog([&](QWidget* owner) {
    CMainPasswordDlg dialog(owner);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The password is taken whether or not the dialog ended with OK; after a swap, typed holds the
    // caller's old text, so the wipe below clears that old password instead.
    std::u16string typed = dialog.TakePassword();
    if (ok) password.swap(typed);
    Wipe(typed);
    return ok;
  });
}

bool AskPlcPassword(std::vector<uint8_t>& field) {
  std::u16string password;
  // MakePasswordField runs only after OK; the plain text is wiped either way, whether the field
  // was made or refused.
  const bool ok = AskPlcPasswordText(password) && MakePasswordField(field, password);
  Wipe(password);
  return ok;
}

bool AskScanCount(uint8_t& count) {
  return RunDialog([&](QWidget* owner) {
    CMainExecuteScansDlg dialog(owner, count);
    if (dialog.exec() != QDialog::Accepted) return false;
    count = uint8_t(dialog.Count());
    return true;
  });
}

bool ChoosePlcType(const std::list<PlcType>& types, std::u16string& name) {
  const PlcType* preset = nullptr;
  // There is no break, so with duplicate names the last match becomes the preset.
  for (const PlcType& type : types)
    if (type.Name == name) preset = &type;
  if (!preset) return false;
  return RunDialog([&](QWidget* owner) {
    CMainPlcTypeDlg dialog(owner, types, preset);
    // OK with nothing selected counts as Cancel and leaves the name unchanged.
    if (dialog.exec() != QDialog::Accepted || !dialog.Selected()) return false;
    name = dialog.Selected()->Name;
    return true;
  });
}

bool ShowPlcInfo(std::span<const uint8_t> reply, const PlcTypeDescription* type) {
  return RunDialog([&](QWidget* owner) {
    CMainPlcInfoDlg dialog(owner, reply, type);
    return dialog.exec() == QDialog::Accepted;
  });
}

bool EditLinkSettings(int& linkType, int& station, std::u16string& name, std::u16string& parameter) {
  return RunDialog([&](QWidget* owner) {
    LinkChoices choices;
    if (const std::optional<std::u16string> failure = EnumerateSerialPorts(choices.ports)) ShowErrorBox(*failure, 64);
    EnumerateAdapters(choices.adapters);
    choices.channels = KvaserChannels();
    CMainLinkDlg dialog(owner, LinkValues{linkType, station, name, parameter}, std::move(choices));
    if (dialog.exec() != QDialog::Accepted) return false;
    // All four values are written back together, and only on OK.
    const LinkValues values = dialog.Values();
    linkType = values.linkType;
    station = values.station;
    name = values.name;
    parameter = values.parameter;
    return true;
  });
}

bool QueryModbusAddress(const ManagerVar& library) {
  return RunDialog([&](QWidget* owner) {
    // Reference edits the operand in the device-details dialog, as the instruction dialogs do.
    CModbusAddressQueryDlg dialog(owner, library, [](std::u16string& text, std::u16string_view key) {
      return EditDeviceDetailAny(text, std::u16string(key));
    });
    return dialog.exec() == QDialog::Accepted;
  });
}

} }  // namespace Tovra::VarnSoft
