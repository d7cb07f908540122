// The simulated PLC: everything a PLC holds, the protocol's commands applied to it, fault
// injection for tests and a log of every frame. Thread-safe: the transports and the tests may
// call it from any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SimFrameLog.h"
#include "SimMemory.h"
#include "SimPlcType.h"
#include "env/PlcFrame.h"
#include "env/PlcReplies.h"

namespace plcsim {

// The pack code of a refusal: the PLC answers an unsupported or refused command with it.
inline constexpr uint16_t RefusalPackCode = 0xFFFF;

struct SimBlock {
  std::vector<uint8_t> Part1;  // the argument part
  std::vector<uint8_t> Part2;  // the instruction part
  bool operator==(const SimBlock&) const = default;
};

struct SimState {
  SimPlcType Type;
  uint8_t Station = 0;
  bool LadderMode = true;
  std::optional<std::vector<uint8_t>> Password;  // the 16-byte field that attaches
  bool Attached = false;
  uint8_t Status = 0;  // bit 0 set while running
  uint8_t DebugStatus = 0;
  uint8_t LastDebugScan = 0;
  uint32_t DebugResets = 0;
  uint32_t ScansExecuted = 0;
  uint32_t PowerUpResets = 0;
  std::optional<uint8_t> LastPowerUpMode;  // nothing: run and initialise
  std::vector<uint8_t> BreakPoints = std::vector<uint8_t>(Tovra::BreakPointState::WireSize, 0);
  // The clock: frozen at a value, or the local time shifted by an offset.
  std::optional<Tovra::PlcDateTime> FrozenClock;
  int64_t ClockOffsetSeconds = 0;
  std::map<int, std::vector<uint8_t>> DataPages;
  std::map<int, std::vector<uint8_t>> SystemPages;
  std::vector<uint8_t> ConstantPool;
  std::map<uint8_t, SimBlock> Blocks;  // by block code
  SimMemory Memory;
  std::vector<uint8_t> PanelImage;
  uint32_t PanelResets = 0;
  uint32_t AppliedWritePackets = 0;  // placement writes applied
  uint32_t ReplayedPackets = 0;      // resent requests answered from the remembered reply
  uint32_t Erases = 0;
};

enum class FaultKind { DropReply, CorruptCrc, WrongCode, WrongIndex, Delay, Trickle, Twice };

// A fault for the next replies: applied to `Count` replies (of one pack code when given; a probe
// has no pack code and matches only a fault without one). A delayed reply goes out after
// DelayMs; on a pipe it goes out earlier when the client's next request comes first, so a
// reply late for the client's time-out needs no guess at how long the client waits. A trickled
// reply goes out a byte at a time, DelayMs apart, on the transports that carry bytes (TCP and
// the serial line; the serial line stops trickling when the next request comes). A reply sent
// twice goes out again DelayMs after the first time.
struct Fault {
  FaultKind Kind = FaultKind::DropReply;
  std::optional<uint16_t> PackCode;
  int Count = 1;
  int DelayMs = 0;
};

// What to send back for one request.
struct SimReply {
  std::optional<std::vector<uint8_t>> Frame;  // nothing: no reply
  int DelayMs = 0;
  int ByteGapMs = 0;                // > 0: a byte at a time, this far apart
  std::optional<int> AgainAfterMs;  // sent once more this long after the first time
};

class PlcSimulator {
 public:
  explicit PlcSimulator(const SimPlcType& type = {});

  // One request frame (with its CRC) in, the reply frame (with its CRC) out, or no reply for a
  // frame that is not for this station or does not parse. A request equal to the one before is
  // answered with the remembered reply, without applying it again, when the transport knows it
  // is a resend (resend), or when it is a packet of a data write (a resend after a lost reply
  // cannot be told from a new command otherwise, and these packets are never sent twice in a row).
  SimReply HandleFrame(const std::vector<uint8_t>& request, bool resend = false);

  // The state as it is now, and a change of it under the simulator's lock.
  SimState State() const;
  void Update(const std::function<void(SimState&)>& change);

  void InjectFault(const Fault& fault);
  void ClearFaults();

  // Every frame in and out: "<- " request, "-> " reply, bytes in hex; the password field of an
  // attach request, the password of the system block's password page (written or read) and the
  // panel password of a written panel image are masked, with the rest of their frames' bytes. The newest FrameLogLimit lines are kept, as
  // far as FrameLogBytes of their bytes reach.
  std::vector<std::string> FrameLog() const;
  void ClearFrameLog();
  // Also hands every log line to this function (the program writes them to its log file).
  void SetLogSink(std::function<void(const std::string&)> sink);

 private:
  std::vector<uint8_t> Execute(const Tovra::PlcPacket& packet, bool& applied);
  std::vector<uint8_t> HandleProbe();
  void Log(const char* direction, const std::vector<uint8_t>& frame, std::optional<size_t> secretFrom);
  std::optional<Fault> TakeFault(std::optional<uint16_t> packCode);

  mutable std::mutex mutex_;
  SimState state_;
  std::deque<Fault> faults_;
  void AddLogLine(std::string_view line);

  SimFrameLog log_;
  std::function<void(const std::string&)> logSink_;
  std::map<uint16_t, std::vector<uint8_t>> pending_;  // placement writes not yet committed
  std::vector<uint8_t> lastRequest_;
  std::vector<uint8_t> lastReply_;
};

// Builds a system state's memory, pages and panel from its type.
void ResetForType(SimState& state);

}  // namespace plcsim
