// A project of the fixture PLC type with something in every section, and the comparison of
// what a project file stores, for the project file and command tests and the benchmark.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "env/WorkerUi.h"
#include "model/Project.h"
#include "project/RecordStream.h"

namespace varn_test {

// Makes a new FIX-STD project current (ModelFixture.h) and fills it: two symbol tables with
// Chinese and Portuguese texts, data rows, a changed system page, MAIN with an STL network
// (CALL#3 and a commented line) and a LAD network (contact, box with pins and operands, coil,
// vertical link, comments), an interrupt block, a subroutine with local variables, a chart
// with three addresses. `extraNetworks` more LAD networks are appended to MAIN.
Tovra::Project& PushSampleProject(int extraNetworks = 0);

// A LAD network of a contact, a two-pin box, a coil and a vertical link; `n` varies the texts.
Tovra::Network SampleLadNetwork(int n);

// FIX-FX (an FX-mode fixture type) installed beside FIX-STD, once.
Tovra::PlcType& FxPlcType();

// Expects the stored parts of the two projects equal (PLC type, ids, headers, rows, bytes,
// networks, elements, locals, chart cells, view mode), and every block of `loaded` without
// undo steps.
void ExpectSameStoredProject(const Tovra::Project& saved, const Tovra::Project& loaded);

// The records of a range, in order.
std::vector<Tovra::StreamRecordRef> RecordsOf(const Tovra::StreamRange& range);

// Where a record begins in a stream: the first record of the first key at the top, the first
// record of the next key inside its value, and so on. -1 when there is none.
int64_t RecordAt(const Tovra::StreamBytes& bytes, std::initializer_list<std::string_view> keys);
int64_t RecordAtPath(const Tovra::StreamBytes& bytes, const std::vector<std::string_view>& keys);
// The message of a damaged record as the project file's reader gives it in English: the
// record's name (none for a record whose head is wrong) and the byte where it begins.
std::u16string DamagedRecordText(std::string_view name, int64_t at);

// Prompts that record every message with its icon.
class RecordingPrompts : public Tovra::UserPrompts {
 public:
  struct Message {
    std::u16string text;
    Tovra::PromptIcon icon;
  };
  bool AskYesNo(std::u16string_view, Tovra::PromptIcon) override { return false; }
  void ShowMessage(std::u16string_view text, Tovra::PromptIcon icon) override {
    messages.push_back({std::u16string(text), icon});
  }
  bool AskPlcPassword(std::u16string&) override { return false; }
  std::vector<Message> messages;
};

}  // namespace varn_test
