/*
 * Simulates a PLC that answers framed requests. HandleFrame parses a request, logs it with any
 * password bytes left out, and stays silent on unreadable frames or frames for another station. It
 * answers a probe with a raw frame. A request identical to the previous one is answered with the
 * stored reply when the resend flag is set or the request is a placement write; any other packet
 * runs Execute. Execute dispatches on the exact pack code, then on the code masked to 0xFFF0 with
 * the low nibble as page id, then on the code masked to 0xFF00 with the low byte as block code. A
 * Refused thrown anywhere becomes a RefusalPackCode reply, and injected faults then alter or
 * withhold the answer. Public entry points take mutex_ around the shared SimState.
 */
#include "PlcSimulator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "comm/PlcCommands.h"
#include "env/Helpers.h"
#include "platform/text/Text.h"

namespace plcsim {

using Tovra::PlcPacket;
namespace Code = Tovra::PackCode;

namespace {

// The panel editor's commands on the panel image area.
constexpr uint16_t PanelWrite = 0xB22;
constexpr uint16_t PanelClear = 0xB23;
constexpr uint16_t PanelReset = 0xB24;

// Thrown inside a command to answer it with the refusal code.
struct Refused {};

// The throw is caught in HandleFrame, which answers with RefusalPackCode and no data. Changes made
// before the throw stay, which is why WriteVariables checks every address before writing any.
void Require(bool condition) {
  if (!condition) throw Refused{};
}

// The longest item a length command can announce.
constexpr size_t LengthLimit = 0xFFFF;

// A text of the command line as the PLC's narrow bytes.
std::vector<uint8_t> NarrowField(const std::string& utf8, size_t shortField, size_t longField) {
  // A failed conversion gives an empty text. The field is shortField bytes when the text fits
  // below that, otherwise longField bytes, and at most field - 1 bytes are copied, so the field
  // always ends with a zero. Example with 16 and 32: a 20-byte name gives a 32-byte field with 12
  // zeros.
  std::string narrow;
  if (!Tovra::WideToNarrow(plat::Utf8ToUtf16(utf8), narrow)) narrow.clear();
  const size_t field = narrow.size() < shortField ? shortField : longField;
  std::vector<uint8_t> bytes(field, 0);
  std::copy_n(narrow.begin(), std::min(narrow.size(), field - 1), bytes.begin());
  return bytes;
}

std::vector<uint8_t> LengthReply(size_t length) {
  std::vector<uint8_t> reply;
  // Two bytes, big-endian: a length of 300 gives 0x01 0x2C.
  Tovra::AppendBe16(reply, uint16_t(length));
  return reply;
}

// Packet i of an item read with a known length.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& item, const PlcPacket& packet, size_t packSize) {
  // The offset is the low 15 bits of the index times packSize, with both ends clamped to the item
  // size, so a packet past the end is empty. Example: packSize 64, index 2, a 150-byte item gives
  // bytes 128 to 150, which is 22 bytes.
  const size_t begin = std::min(item.size(), size_t(packet.Index & 0x7FFF) * packSize);
  const size_t end = std::min(item.size(), begin + packSize);
  return {item.begin() + long(begin), item.begin() + long(end)};
}

// What a PLC with a password answers while nobody is attached: the log-in and the switch to
// ladder mode that come before it; a detach again (its first reply may have been lost, and it
// gives nothing away); and the two resets that the download and the panel download send after
// their detach, which start the PLC or the panel on what was just written and read nothing.
bool ServedWithoutAttach(uint16_t code) {
  return code == Code::Attach || code == Code::SwitchLadderMode || code == Code::Detach ||
         code == Code::PowerUpReset || code == PanelReset;
}

// Secrets that frames carry in clear, by where they lie in their item: the password field of an
// attach; the password of the system block's password page (page 4: a level byte, then the 16
// password bytes), written by a download and read back by an upload; and the panel password,
// 4 bytes at offset 12 of the panel image the panel download writes.
struct Secret {
  // Half-open byte range [Begin, End) within the item, not within the frame.
  size_t Begin;
  size_t End;
};
constexpr int SystemPasswordPage = 4;
constexpr Secret AttachSecret{0, Tovra::PasswordFieldSize};
constexpr Secret SystemPasswordSecret{1, 17};
constexpr Secret PanelPasswordSecret{12, 16};

// Where a frame of a packet, the request or its reply, starts to carry a secret, or nothing. The
// log keeps no byte from there on, the CRC included: a short password could be recovered from it.
std::optional<size_t> SecretFrom(const PlcPacket& packet, bool reply, const std::vector<uint8_t>& frame, size_t packSize) {
  // The secret is chosen by code and direction: the attach request, the request WriteSystemBlock+4
  // or the reply ReadSystemBlockData+4, and the panel write request. The packet covers item bytes
  // [at, at + data), where data is the frame minus its header and 2 CRC bytes. With no overlap,
  // nothing is hidden; otherwise hiding starts at the header plus the secret's distance into the
  // packet. Example, packSize 64: packet 0 of a panel write hides from header + 12, and packet 1
  // (at 64, past End 16) hides nothing.
  std::optional<Secret> secret;
  const uint16_t code = packet.PackCode;
  if (code == Code::Attach && !reply) secret = AttachSecret;
  if (code == (reply ? Code::ReadSystemBlockData : Code::WriteSystemBlock) + SystemPasswordPage)
    secret = SystemPasswordSecret;
  if (code == PanelWrite && !reply) secret = PanelPasswordSecret;
  // Packet i of an item carries its bytes from i x packet size on.
  const size_t header = Tovra::PlcFrameHeaderSize + Tovra::PlcPacketHeaderSize;
  const size_t at = size_t(packet.Index & 0x7FFF) * packSize;
  const size_t data = frame.size() >= header + 2 ? frame.size() - header - 2 : 0;
  if (!secret || at >= secret->End || at + data <= secret->Begin) return std::nullopt;
  return header + (at < secret->Begin ? secret->Begin - at : 0);
}

// The data and system block writes carry their id in the low nibble, and the program block writes
// carry their block code in the low byte, hence the two masks. HandleFrame answers a repeat of any
// of these writes from the stored reply even without the resend flag.
bool IsPlacementWrite(uint16_t code) {
  const uint16_t group = code & 0xFF00;
  return (code & 0xFFF0) == Code::WriteDataBlock || (code & 0xFFF0) == Code::WriteSystemBlock ||
         (code & 0xFFF0) == Code::WriteSystemBlockHigh || code == Code::WriteProgramConstant ||
         group == Code::WriteProgramBlock || group == Code::WriteProgramBlockPart2 || code == PanelWrite;
}

// A frozen clock is returned as it is. Otherwise the system time plus the offset is converted to
// local time.
Tovra::PlcDateTime ClockNow(const SimState& state) {
  if (state.FrozenClock) return *state.FrozenClock;
  const std::time_t now = std::time(nullptr) + state.ClockOffsetSeconds;
  std::tm local{};
  localtime_r(&now, &local);
  return Tovra::PlcDateTime::FromTm(local);
}

// The weekday is checked but not passed to mktime, so it is kept only on a frozen clock. Year +
// 100 turns a year counted from 2000 into tm_year, e.g. 24 becomes 124. tm_isdst -1 lets mktime
// decide daylight time. Only the offset is stored, so later reads keep advancing with the system
// clock.
void SetClock(SimState& state, const Tovra::PlcDateTime& time) {
  Require(time.Second < 60 && time.Minute < 60 && time.Hour < 24 && time.Day >= 1 && time.Day <= 31 &&
          time.WeekDay < 7 && time.Month >= 1 && time.Month <= 12);
  if (state.FrozenClock) {
    state.FrozenClock = time;
    return;
  }
  std::tm local{};
  local.tm_sec = time.Second;
  local.tm_min = time.Minute;
  local.tm_hour = time.Hour;
  local.tm_mday = time.Day;
  local.tm_mon = time.Month - 1;
  local.tm_year = time.Year + 100;
  local.tm_isdst = -1;
  const std::time_t wanted = std::mktime(&local);
  Require(wanted != std::time_t(-1));
  state.ClockOffsetSeconds = int64_t(wanted) - int64_t(std::time(nullptr));
}

// Variable and forced lists: address words, 4 bytes each.
std::vector<uint32_t> Words(const std::vector<uint8_t>& data, size_t group) {
  // group 1 is a list of addresses (4 bytes each); group 2 is address/value pairs (8 bytes each).
  // For example, 12 bytes with group 2 are refused.
  Require(data.size() % (4 * group) == 0);
  return Tovra::BytesToWords(data);
}

}  // namespace

// Memory is laid out for the type. Each listed system page starts as its sample or empty, and the
// panel image starts filled with 0xFF, the same fill PanelClear uses.
void ResetForType(SimState& state) {
  state.Memory.Layout(state.Type);
  state.SystemPages.clear();
  for (int page : state.Type.SystemPages) {
    const auto sample = state.Type.SystemPageSamples.find(page);
    state.SystemPages[page] = sample == state.Type.SystemPageSamples.end() ? std::vector<uint8_t>{} : sample->second;
  }
  state.PanelImage.assign(state.Type.PanelSize, 0xFF);
}

PlcSimulator::PlcSimulator(const SimPlcType& type) {
  state_.Type = type;
  ResetForType(state_);
}

// Returns a copy taken under the lock, so a caller never sees a frame half applied.
SimState PlcSimulator::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

// The change runs with mutex_ held, so it cannot interleave with HandleFrame.
void PlcSimulator::Update(const std::function<void(SimState&)>& change) {
  std::lock_guard lock(mutex_);
  change(state_);
}

void PlcSimulator::InjectFault(const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(fault);
}

void PlcSimulator::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::vector<std::string> PlcSimulator::FrameLog() const {
  std::lock_guard lock(mutex_);
  return log_.Lines();
}

// Takes no lock of its own; HandleFrame calls it with mutex_ held, and the sink runs under that
// lock too.
void PlcSimulator::AddLogLine(std::string_view line) {
  log_.AddText(line);
  if (logSink_) logSink_(log_.LastLine());
}

void PlcSimulator::ClearFrameLog() {
  std::lock_guard lock(mutex_);
  log_.Clear();
}

void PlcSimulator::SetLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(mutex_);
  logSink_ = std::move(sink);
}

void PlcSimulator::Log(const char* direction, const std::vector<uint8_t>& frame, std::optional<size_t> secretFrom) {
  // With no secret offset the whole frame is kept; otherwise the line ends at that offset, the CRC
  // included.
  log_.AddFrame(direction, frame, secretFrom.value_or(frame.size()));
  if (logSink_) logSink_(log_.LastLine());
}

// Faults are tried in the order they were injected. One with a PackCode matches only replies to
// that code; one without matches any reply, probes included. The returned copy keeps the count it
// had before the decrement, and a fault is erased once its count reaches 0 or below.
std::optional<Fault> PlcSimulator::TakeFault(std::optional<uint16_t> packCode) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->PackCode != packCode && it->PackCode) continue;
    if (it->PackCode && !packCode) continue;
    Fault fault = *it;
    if (--it->Count <= 0) faults_.erase(it);
    return fault;
  }
  return std::nullopt;
}

SimReply PlcSimulator::HandleFrame(const std::vector<uint8_t>& request, bool resend) {
  std::lock_guard lock(mutex_);
  const auto frame = Tovra::ParseFrame(request);
  const std::optional<PlcPacket> packet =
      frame && frame->Function == Tovra::PlcFunctionPacket ? Tovra::ParsePacket(frame->Body) : std::nullopt;
  // A PackSize of 0 or less is treated as 1, so offsets never collapse to zero.
  const size_t packSize = size_t(std::max<int32_t>(state_.Type.PackSize, 1));
  // The request is logged before it is checked, so frames that get no reply still appear in the
  // log.
  Log("<- ", request, packet ? SecretFrom(*packet, false, request, packSize) : std::nullopt);
  SimReply reply;
  // A PLC stays silent on frames it cannot read and on frames for another station.
  if (!frame || frame->Station != state_.Station || (frame->Function == Tovra::PlcFunctionPacket && !packet)) {
    AddLogLine("-> (no reply)");
    return reply;
  }
  std::optional<uint16_t> packCode;
  std::vector<uint8_t> answer;
  if (!packet) {
    answer = Tovra::BuildRawFrame(state_.Station, HandleProbe());
  } else if (request == lastRequest_ && (resend || IsPlacementWrite(packet->PackCode))) {
    // The client sent this packet again because our reply was lost: it is not applied twice.
    packCode = packet->PackCode;
    // The stored reply goes out unchanged and the state is not touched. A repeated read without
    // the resend flag is executed again instead.
    answer = lastReply_;
    ++state_.ReplayedPackets;
  } else {
    packCode = packet->PackCode;
    bool applied = false;
    uint16_t code = packet->PackCode;
    std::vector<uint8_t> data;
    try {
      data = Execute(*packet, applied);
    } catch (const Refused&) {
      code = RefusalPackCode;
      data.clear();
    }
    if (applied) ++state_.AppliedWritePackets;
    answer = Tovra::BuildPlcFrame(state_.Station, code, packet->Index, data);
  }
  // The clean answer is stored before any fault changes it, so a replay after a dropped or
  // corrupted reply sends the correct frame. A probe also replaces the stored pair.
  lastRequest_ = request;
  lastReply_ = answer;

  if (const auto fault = TakeFault(packCode)) {
    switch (fault->Kind) {
      case FaultKind::DropReply:
        AddLogLine("-> (reply dropped)");
        return reply;
      case FaultKind::CorruptCrc:
        // Flips the frame's final byte, which lies in its CRC.
        answer.back() ^= 0xFF;
        break;
      case FaultKind::WrongCode:
      case FaultKind::WrongIndex:
        if (packet) {
          // Takes the reply's code from bytes 4 and 5 and adds 1 for WrongCode, or flips the top
          // bit of the index for WrongIndex, then rebuilds the frame around the same data. Probe
          // replies are left as they are.
          const uint16_t code = uint16_t(Tovra::ReadBe16(answer.data() + 4) + (fault->Kind == FaultKind::WrongCode));
          const uint16_t index = uint16_t(packet->Index ^ (fault->Kind == FaultKind::WrongIndex ? 0x8000 : 0));
          answer = Tovra::BuildPlcFrame(state_.Station, code, index,
                                        std::vector<uint8_t>(answer.begin() + 8, answer.end() - 2));
        }
        break;
      case FaultKind::Delay:
        reply.DelayMs = fault->DelayMs;
        break;
      case FaultKind::Trickle:
        // A trickle always waits at least 1 ms between bytes; the second sending waits at least 0
        // ms.
        reply.ByteGapMs = std::max(fault->DelayMs, 1);
        break;
      case FaultKind::Twice:
        reply.AgainAfterMs = std::max(fault->DelayMs, 0);
        break;
    }
  }
  Log("-> ", answer, packet ? SecretFrom(*packet, true, answer, packSize) : std::nullopt);
  reply.Frame = std::move(answer);
  return reply;
}

std::vector<uint8_t> PlcSimulator::HandleProbe() {
  // The sixth byte tells whether the PLC is in ladder mode.
  return {0x00, 0x00, 0x00, 0x00, Tovra::ProbeMarker,
          state_.LadderMode ? Tovra::ProbeModeReady : Tovra::ProbeModeNotLadder, 0x00, 0x00};
}

std::vector<uint8_t> PlcSimulator::Execute(const PlcPacket& packet, bool& applied) {
  SimState& s = state_;
  const uint16_t code = packet.PackCode;
  const std::vector<uint8_t>& data = packet.Data;
  const size_t packSize = size_t(std::max<int32_t>(s.Type.PackSize, 1));
  // The code must match, under its mask, one of the type's support entries, otherwise it is
  // refused.
  Require(std::any_of(s.Type.Support.begin(), s.Type.Support.end(),
                      [code](const Tovra::ExchSupportEntry& entry) { return (code & entry.Mask) == entry.Value; }));
  // A PLC with a password keeps its program and data to itself until it is attached.
  if (s.Password && !s.Attached) Require(ServedWithoutAttach(code));

  // Packet i of a write lands at byte i x packet size of its item.
  auto placeAt = [&](std::vector<uint8_t>& target, size_t limit) {
    // Example, packSize 64: packet index 3 with 10 bytes lands at item bytes 192 to 202, and the
    // target grows to 202 bytes if shorter. A packet larger than packSize, or one ending past the
    // limit, is refused.
    const size_t at = size_t(packet.Index & 0x7FFF) * packSize;
    Require(data.size() <= packSize && at + data.size() <= limit);
    if (target.size() < at + data.size()) target.resize(at + data.size());
    std::copy(data.begin(), data.end(), target.begin() + long(at));
    applied = true;
  };
  // Items announced by a length: collected from the first packet on and replaced whole by the
  // last one, which ends the item.
  auto collect = [&]() -> std::optional<std::vector<uint8_t>> {
    // Each code has its own pending buffer, and packet 0 starts it afresh. The last packet cuts
    // the item to end where that packet ends, so with packSize 64 a 64-byte packet 0 and a 10-byte
    // last packet 1 give 74 bytes. Every packet, not only the last, counts as applied.
    std::vector<uint8_t>& buffer = pending_[code];
    if ((packet.Index & 0x7FFF) == 0) buffer.clear();
    placeAt(buffer, LengthLimit);
    if (!(packet.Index & Tovra::PacketLastFlag)) return std::nullopt;
    buffer.resize(size_t(packet.Index & 0x7FFF) * packSize + data.size());
    std::vector<uint8_t> item = std::move(buffer);
    pending_.erase(code);
    return item;
  };
  auto singleByte = [&]() {
    Require(data.size() == 1);
    return data[0];
  };
  auto noData = [&]() { Require(data.empty()); };
  auto systemPage = [&](int page) -> std::vector<uint8_t>& {
    // The page must be one the type lists; the map entry is created on first use.
    Require(std::find(s.Type.SystemPages.begin(), s.Type.SystemPages.end(), page) != s.Type.SystemPages.end());
    return s.SystemPages[page];
  };

  switch (code) {
    case Code::EraseProgram:
      // System pages and the panel image are kept.
      noData();
      s.Blocks.clear();
      s.ConstantPool.clear();
      s.DataPages.clear();
      ++s.Erases;
      return {};
    case Code::Attach:
      // Attach needs ladder mode. Without a password, any field of the right size is accepted.
      Require(data.size() == Tovra::PasswordFieldSize && s.LadderMode);
      Require(!s.Password || *s.Password == data);
      s.Attached = true;
      return {};
    case Code::Detach:
      noData();
      s.Attached = false;
      return {};
    case Code::ReadPlcName:
      return NarrowField(s.Type.Name, 16, 32);
    case Code::ReadPlcInformation: {
      // A long information block shifts everything by 16 bytes. With b = 16, the block is 80
      // bytes, the run bit sits at 37, and the three little-endian scan times start at 38.
      const size_t b = s.Type.LongInformation ? 16 : 0;
      std::vector<uint8_t> info = NarrowField(s.Type.Version, 16 + b, 16 + b);
      info.resize(64 + b, 0);
      info[21 + b] = s.Status & 1;
      const uint16_t scans[] = {1, 1, 3};  // last, minimum and maximum scan time
      for (size_t i = 0; i < 3; ++i) {
        info[22 + b + 2 * i] = uint8_t(scans[i]);
        info[23 + b + 2 * i] = uint8_t(scans[i] >> 8);
      }
      return info;
    }
    case Code::SwitchLadderMode:
      Require(data.size() == 1 && data[0] == Tovra::ProbeMarker);
      s.LadderMode = true;
      return {};
    case Code::ListDataBlocks: {
      std::vector<uint8_t> ids;
      for (const auto& [id, page] : s.DataPages) ids.push_back(uint8_t(id));
      return ids;
    }
    case Code::ListSystemBlocks: {
      std::vector<uint8_t> ids;
      for (int page : s.Type.SystemPages) ids.push_back(uint8_t(page));
      return ids;
    }
    case Code::ListProgramBlocks: {
      std::vector<uint8_t> codes;
      for (const auto& [blockCode, block] : s.Blocks) codes.push_back(blockCode);
      return codes;
    }
    case Code::ReadProgramConstantLength:
      return LengthReply(s.ConstantPool.size());
    case Code::ReadProgramConstantData:
      return Slice(s.ConstantPool, packet, packSize);
    case Code::WriteProgramConstant:
      if (auto item = collect()) s.ConstantPool = std::move(*item);
      return {};
    case Code::ReadStatus:
      noData();
      return {s.Status};
    case Code::WriteStatus:
      // Any nonzero byte means running.
      s.Status = singleByte() ? 1 : 0;
      return {};
    case Code::ExecuteScans: {
      const uint8_t scans = singleByte();
      Require(scans >= 1);
      s.ScansExecuted += scans;
      return {};
    }
    case Code::PowerUpReset:
      // With no data, the reset clears the variables and starts the PLC. Mode 1 starts it and mode
      // 0 stops it, both keeping the variables.
      Require(data.size() <= 1 && (data.empty() || data[0] <= 1));
      if (data.empty()) s.Memory.ClearVariables();
      s.Status = data.empty() || data[0] == 1 ? 1 : 0;
      s.LastPowerUpMode = data.empty() ? std::nullopt : std::optional<uint8_t>(data[0]);
      ++s.PowerUpResets;
      return {};
    case Code::ReadVariables:
    case Code::ReadForced: {
      std::vector<uint8_t> values;
      // One unreadable address refuses the whole list, and nothing is returned.
      for (uint32_t word : Words(data, 1)) {
        const auto value = code == Code::ReadVariables ? s.Memory.Read(word) : s.Memory.ReadForced(word);
        Require(value.has_value());
        values.insert(values.end(), value->begin(), value->end());
      }
      return values;
    }
    case Code::WriteVariables:
    case Code::WriteForced: {
      const std::vector<uint32_t> pairs = Words(data, 2);
      // Every address is checked first, so a refusal leaves memory unchanged. A forced value is on
      // when nonzero.
      for (size_t i = 0; i < pairs.size(); i += 2)
        Require(code == Code::WriteVariables ? s.Memory.CanWrite(pairs[i]) : s.Memory.CanForce(pairs[i]));
      for (size_t i = 0; i < pairs.size(); i += 2) {
        if (code == Code::WriteVariables)
          s.Memory.Write(pairs[i], pairs[i + 1]);
        else
          s.Memory.Force(pairs[i], pairs[i + 1] != 0);
      }
      return {};
    }
    case Code::ReadDebugStatus:
      noData();
      return {s.DebugStatus};
    case Code::WriteDebugStatus:
      s.DebugStatus = singleByte();
      return {};
    case Code::DebugScan:
      s.LastDebugScan = singleByte();
      return {};
    case Code::DebugReset:
      noData();
      s.DebugStatus = 0;
      ++s.DebugResets;
      return {};
    case Code::ReadBreakPoints:
      noData();
      return s.BreakPoints;
    case Code::WriteBreakPoints:
      Require(data.size() == 5);
      std::copy(data.begin(), data.end(), s.BreakPoints.begin());
      return {};
    case Code::ReadDateTime:
      noData();
      return ClockNow(s).ToBytes();
    case Code::WriteDateTime: {
      const auto time = Tovra::PlcDateTime::Parse(data);
      Require(time.has_value());
      SetClock(s, *time);
      return {};
    }
    // Unlike the length-announced items, panel packets go straight into the image and may not run
    // past its size.
    case PanelWrite:  // written in place
      placeAt(s.PanelImage, s.PanelImage.size());
      return {};
    case PanelClear:
      noData();
      std::fill(s.PanelImage.begin(), s.PanelImage.end(), 0xFF);
      return {};
    case PanelReset:
      noData();
      ++s.PanelResets;
      return {};
    default:
      break;
  }

  const int id = code & 0xF;
  switch (code & 0xFFF0) {
    case Code::ReadDataBlockLength:
      // A missing data page reads as length 0 with empty data.
      return LengthReply(s.DataPages.count(id) ? s.DataPages[id].size() : 0);
    case Code::ReadDataBlockData:
      return s.DataPages.count(id) ? Slice(s.DataPages[id], packet, packSize) : std::vector<uint8_t>{};
    case Code::WriteDataBlock:
      if (auto item = collect()) s.DataPages[id] = std::move(*item);
      return {};
    case Code::ReadSystemBlockLength:
    case Code::ReadSystemBlockHighLength:
      // The high variants name pages 16 + id, so id 2 there means page 18.
      return LengthReply(systemPage(code >= Code::ReadSystemBlockHighLength ? 16 + id : id).size());
    case Code::ReadSystemBlockData:
    case Code::ReadSystemBlockHighData:
      return Slice(systemPage(code >= Code::ReadSystemBlockHighData ? 16 + id : id), packet, packSize);
    case Code::WriteSystemBlock:
    case Code::WriteSystemBlockHigh:
      {
        std::vector<uint8_t>& page = systemPage(code >= Code::WriteSystemBlockHigh ? 16 + id : id);
        if (auto item = collect()) page = std::move(*item);
      }
      return {};
    default:
      break;
  }

  const uint8_t blockCode = uint8_t(code & 0xFF);
  switch (code & 0xFF00) {
    case Code::ReadProgramBlockLength:
      // A missing program block reads as length 0 with empty data, in both parts.
      return LengthReply(s.Blocks.count(blockCode) ? s.Blocks[blockCode].Part1.size() : 0);
    case Code::ReadProgramBlockData:
      return s.Blocks.count(blockCode) ? Slice(s.Blocks[blockCode].Part1, packet, packSize) : std::vector<uint8_t>{};
    case Code::ReadProgramBlockPart2Length:
      return LengthReply(s.Blocks.count(blockCode) ? s.Blocks[blockCode].Part2.size() : 0);
    case Code::ReadProgramBlockPart2Data:
      return s.Blocks.count(blockCode) ? Slice(s.Blocks[blockCode].Part2, packet, packSize) : std::vector<uint8_t>{};
    case Code::WriteProgramBlock:
    case Code::WriteProgramBlockPart2:
      if (auto item = collect()) {
        SimBlock& block = s.Blocks[blockCode];
        ((code & 0xFF00) == Code::WriteProgramBlock ? block.Part1 : block.Part2) = std::move(*item);
      }
      return {};
    default:
      break;
  }
  // Codes that pass the support check but fall in none of the groups are refused.
  throw Refused{};
}

}  // namespace plcsim
