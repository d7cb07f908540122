// One call per modal dialog: the commands, the other dialogs and the workers ask for a text, the
// PLC password, a scan count or a PLC type, or show the PLC information, without knowing the
// dialog. Each runs its dialog modally on the GUI thread over the program's main window (a
// worker waits for the answer) and changes the caller's value only when the dialog ends with OK.
#pragma once

#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <vector>

#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

class ManagerVar;
class PlcType;
struct PlcTypeDescription;

// The prompt in the label, the text editable, held within its kind (TextEntry.h); true on OK with
// the edited text.
bool AskText(const std::u16string& prompt, std::u16string& text, TextKind kind = TextKind::Name);

// The PLC password as typed (at most 8 characters); true on OK.
bool AskPlcPasswordText(std::u16string& password);
// The PLC password as the 16-byte field the PLC takes; true when the dialog ended with OK and
// the typed text makes a field.
bool AskPlcPassword(std::vector<uint8_t>& field);

// A scan count of 1 to 255, preset with the count; true on OK with the number that was
// accepted.
bool AskScanCount(uint8_t& count);

// The installed PLC types, preselected on the last one with exactly that name; true on OK with
// the chosen type's name. No dialog and false when no installed type has the name.
bool ChoosePlcType(const std::list<PlcType>& types, std::u16string& name);

// The PLC information reply; the texts of error codes and modules come from the PLC type
// (none when null). Returns when the dialog has closed; true on OK.
bool ShowPlcInfo(std::span<const uint8_t> reply, const PlcTypeDescription* type);

// The link settings sheet over the four link values of the configuration, listing this
// computer's serial ports, network adapters and CAN channels; true on OK with the values it
// wrote. A failure to list the serial ports is shown once and the sheet opens all the same.
bool EditLinkSettings(int& linkType, int& station, std::u16string& name, std::u16string& parameter);

// The Modbus address query over the memory-area library; true on OK.
bool QueryModbusAddress(const ManagerVar& library);

} }  // namespace Tovra::VarnSoft
