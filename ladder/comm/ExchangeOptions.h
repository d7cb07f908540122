// Options of every exchange with the PLC, kept in the Environment.
#pragma once

#include <atomic>

namespace Tovra { inline namespace VarnSoft {

struct ExchangeOptions {
  int RetryCount = 3;
  int RetryDelay = 100;  // milliseconds
  int CheckLevel = 4;
  std::atomic<bool> Cancel{false};
};

} }  // namespace Tovra::VarnSoft
