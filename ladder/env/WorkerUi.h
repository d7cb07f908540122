// What a PLC worker may ask of the windows: a progress display and output lines (ProgressSink),
// and the user's answers (UserPrompts). The programs plug in their windows; tests script both.
// Every call blocks until the window side has handled it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tovra { inline namespace VarnSoft {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // The progress display: a text and two percentages; an empty text with 100, 100 clears it.
  virtual void ShowProgress(std::u16string_view text, int percent, int secondPercent) = 0;
  // One line of the information output pane.
  virtual void AppendOutputLine(std::u16string_view line) = 0;
};

// Icons of the message boxes, with the numbers the message boxes use.
enum class PromptIcon : int { Hand = 16, Question = 32, Exclamation = 48, Information = 64 };

// The answer to a Yes/No/Cancel question.
enum class PromptAnswer { Yes, No, Cancel };

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(std::u16string_view text, PromptIcon icon) = 0;
  // A Yes/No/Cancel question (with the question icon). Windows without such a box answer Cancel.
  virtual PromptAnswer AskYesNoCancel(std::u16string_view text) {
    (void)text;
    return PromptAnswer::Cancel;
  }
  // A message with OK only.
  virtual void ShowMessage(std::u16string_view text, PromptIcon icon) = 0;
  // The PLC password dialog: true with the typed text on OK, false on Cancel.
  virtual bool AskPlcPassword(std::u16string& password) = 0;
  // The PLC information dialog over the reply of the information command (64 or 80 bytes, as
  // PlcInformationReply reads them); returns when the user has closed it. Windows without that
  // dialog show nothing.
  virtual void ShowPlcInformation(std::span<const uint8_t> reply) { (void)reply; }
};

} }  // namespace Tovra::VarnSoft
