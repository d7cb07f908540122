// Runs an operation that may throw one of the core's exceptions and gives its text, so a test
// can compare error texts as values. Exceptions of other classes pass through and fail the test.
#pragma once

#include <string>
#include <utility>

#include "env/ExceptionBase.h"

namespace varn_test {

template <class E = Tovra::ExceptionError, class F>
std::u16string ErrorText(F&& operation, std::u16string noError = u"(no error)") {
  try {
    std::forward<F>(operation)();
  } catch (const E& e) {
    return e.Message();
  }
  return noError;
}

}  // namespace varn_test
