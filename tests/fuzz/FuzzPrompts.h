// The user of the programming tool in the fuzz entries: says yes to every question, types a
// password when asked and reads every message.
#pragma once

#include <string>
#include <string_view>

#include "env/WorkerUi.h"

namespace varn_fuzz {

class YesPrompts : public Tovra::UserPrompts {
 public:
  bool AskYesNo(std::u16string_view, Tovra::PromptIcon) override { return true; }
  void ShowMessage(std::u16string_view, Tovra::PromptIcon) override {}
  bool AskPlcPassword(std::u16string& password) override {
    password = u"secret";
    return true;
  }
};

}  // namespace varn_fuzz
