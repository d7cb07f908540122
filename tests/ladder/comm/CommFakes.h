// Recording fakes of the link, the progress sink and the prompts for the exchange tests.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "comm/Exchange.h"

namespace commtest {

// A PLC type for exchanges: its packet size and supported codes (all by default).
inline void SetExchange(Tovra::PlcType& type, int32_t packSize,
                        std::vector<Tovra::ExchSupportEntry> support = {{0x0000, 0x0000}}) {
  type.Communication.ExchPackSize = packSize;
  type.ExchSupportEntries = std::move(support);
}

// A link whose replies come from a script: each request is recorded and answered by the next
// responder (or by the fallback when the script is used up).
class ScriptedLink : public Tovra::FrameTransfer {
 public:
  using Responder = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& request)>;

  void TransferFrame(std::vector<uint8_t>& frame) override {
    requests.push_back(frame);
    Responder responder = fallback;
    if (!script.empty()) {
      responder = script.front();
      script.pop_front();
    }
    frame = responder(frame);
  }
  int ReplyTimeout() const override { return timeout; }
  void SetReplyTimeout(int milliseconds) override {
    timeout = milliseconds;
    timeoutHistory.push_back(milliseconds);
  }

  std::deque<Responder> script;
  Responder fallback;
  std::vector<std::vector<uint8_t>> requests;
  int timeout = 2000;
  std::vector<int> timeoutHistory;
};

struct ProgressRecord {
  std::u16string text;
  int percent;
  int second;
};

class RecordingSink : public Tovra::ProgressSink {
 public:
  void ShowProgress(std::u16string_view text, int percent, int secondPercent) override {
    progress.push_back({std::u16string(text), percent, secondPercent});
  }
  void AppendOutputLine(std::u16string_view line) override { lines.emplace_back(line); }
  std::vector<ProgressRecord> progress;
  std::vector<std::u16string> lines;
};

// Prompts answered from a script; every question asked is recorded.
class ScriptedPrompts : public Tovra::UserPrompts {
 public:
  bool AskYesNo(std::u16string_view text, Tovra::PromptIcon) override {
    questions.emplace_back(text);
    return yes;
  }
  void ShowMessage(std::u16string_view text, Tovra::PromptIcon) override { messages.emplace_back(text); }
  bool AskPlcPassword(std::u16string& typed) override {
    ++passwordAsked;
    if (!password) return false;
    typed = password;
    return true;
  }
  void ShowPlcInformation(std::span<const uint8_t> reply) override { information.emplace_back(reply.begin(), reply.end()); }
  bool yes = false;
  const char16_t* password = nullptr;  // nullptr: the user cancels
  int passwordAsked = 0;
  std::vector<std::u16string> questions;
  std::vector<std::u16string> messages;
  std::vector<std::vector<uint8_t>> information;
};

}  // namespace commtest
