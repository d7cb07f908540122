// The link below the exchange: one finished frame out, its reply frame back.
#pragma once

#include <cstdint>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

class FrameTransfer {
 public:
  virtual ~FrameTransfer() = default;

  // Sends the request frame (with its CRC) and replaces it by the reply frame (with its CRC).
  // Failures are exchange errors (ExchangeErrors.h).
  virtual void TransferFrame(std::vector<uint8_t>& frame) = 0;

  // How long the link waits for a reply, in milliseconds (the configuration's reply time-out).
  // The erase command raises it for its own duration.
  virtual int ReplyTimeout() const = 0;
  virtual void SetReplyTimeout(int milliseconds) = 0;
};

} }  // namespace Tovra::VarnSoft
