// The window tests' watch over modal windows. A box or dialog that the code under test runs
// modally waits for an answer in its own event loop; one that no test answers would hold the
// test until its time-out. The window test programs link ModalWatch.cpp, which fails the running
// test at once when a modal window runs while no answerer expects one, naming the window, and
// closes it as Escape would, so the code under test goes on along its cancel path.
#pragma once

#include <algorithm>
#include <vector>

namespace varn_test {

// A test's answers to the modal windows that the code under test opens (the programs' modal
// scripts): while one lives whose Expects() holds, a modal window that runs is its to answer.
class ModalAnswerer {
 public:
  ModalAnswerer() { Live().push_back(this); }
  virtual ~ModalAnswerer() { std::erase(Live(), this); }
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  virtual bool Expects() const = 0;

  // Whether any live answerer expects a modal window now.
  static bool AnyExpects() {
    return std::any_of(Live().begin(), Live().end(), [](const ModalAnswerer* a) { return a->Expects(); });
  }

 private:
  static std::vector<ModalAnswerer*>& Live() {
    static std::vector<ModalAnswerer*> live;
    return live;
  }
};

// The modal windows that ran unexpected so far in this program, each failing its test.
int UnexpectedModalWindows();

}  // namespace varn_test
