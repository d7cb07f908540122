/*
 * Implements the page forms: LoadPage picks the stored image or the sample and hands it to the
 * form's Read, StorePage starts from the sample and lets Write overwrite only acceptable values,
 * and Check reports the first bad field through Checker. SheetPages owns one form per edited page,
 * index i editing kEditedPages[i], and moves whole page maps in and out of them. Fields exposes
 * pointers into each form's members, so the widgets edit the forms directly.
 */
#include "sysblock/core/PageForms.h"

namespace Cpupack {

namespace {

// The number in a text when it lies in [lo, hi].
std::optional<std::int64_t> NumberIn(const std::u16string& text, std::int64_t lo, std::int64_t hi) {
  // Out of range answers nothing, so Write then leaves the byte as the sample had it.
  const auto n = ReadNumber(text);
  if (!n || *n < lo || *n > hi) return std::nullopt;
  return n;
}

// Collects the first failure of a page's check.
class Checker {
 public:
  // Once a failure is recorded, later calls do nothing, so the earliest call in a check decides
  // the message; a non-number and an out-of-range number get different reasons.
  void Range(const std::u16string& text, int control, T label, std::int64_t lo, std::int64_t hi) {
    if (failure_) return;
    const auto n = ReadNumber(text);
    if (!n) {
      failure_ = CheckFailure{control, label, T::PleaseInputNumber};
    } else if (*n < lo || *n > hi) {
      failure_ = CheckFailure{control, label, T::OutOfRange};
    }
  }
  void IsNumber(const std::u16string& text, int control, T label) {
    if (!failure_ && !ReadNumber(text)) failure_ = CheckFailure{control, label, T::PleaseInputNumber};
  }
  void Fail(const CheckFailure& failure) {
    if (!failure_) failure_ = failure;
  }
  bool Failed() const { return failure_.has_value(); }
  std::optional<CheckFailure> Result() const { return failure_; }

 private:
  std::optional<CheckFailure> failure_;
};

// A list index for a byte the page accepts: the byte when the list can show it, -1 (nothing
// selected, as the list would show it) when it cannot.
int ListIndex(std::uint8_t value, int items) { return value < items ? value : -1; }

}  // namespace

std::u16string CheckFailure::Message(int language) const {
  std::u16string text;
  if (label) {
    text = Tr(*label, language);
    text += u'\n';
  }
  text += Tr(reason, language);
  return text;
}

void PageForm::LoadPage(const Bytes& current, const Bytes& sample) {
  // When the sample is not the page's size nothing is read and every field keeps its value; a
  // stored image of another size falls back to the sample.
  if (sample.size() != kPageSizes[page_]) return;
  Read(current.size() == sample.size() ? current : sample, sample);
}

Bytes PageForm::StorePage(const Bytes& sample) const {
  // Bytes no Write touches come from the sample, not from the stored page; a wrongly sized sample
  // is returned unchanged.
  Bytes page = sample;
  if (page.size() == kPageSizes[page_]) Write(page);
  return page;
}

// ---- Serial ports ----

SerialPortsForm::SerialPortsForm(int page) : PageForm(page == PagePort23 ? PagePort23 : PagePort01) {}

void SerialPortsForm::Read(const Bytes& page, const Bytes&) {
  for (int j = 0; j < 2; ++j) {
    // Each port takes eight bytes, port j starting at byte 8 × j, in the order protocol, station,
    // baud, data bits, parity, stop bits, timeout, delay.
    const std::uint8_t* b = page.data() + 8 * j;
    Port& p = ports[j];
    // The protocol list has one item, so a byte of 1 or 2 passes this test yet sets -1 (no
    // selection).
    if (b[0] <= 2) p.protocol = ListIndex(b[0], kListItems[0]);
    p.station = DecimalText(b[1]);
    if (b[2] <= 8) p.baudRate = b[2];
    if (b[3] <= 1) p.dataBits = b[3];
    if (b[4] <= 2) p.parity = b[4];
    if (b[5] <= 1) p.stopBits = b[5];
    // A zero timeout or delay keeps the text the form already held.
    if (b[6] != 0) p.responseTimeout = DecimalText(b[6]);
    if (b[7] != 0) p.frameDelay = DecimalText(b[7]);
  }
}

void SerialPortsForm::Write(Bytes& page) const {
  for (int j = 0; j < 2; ++j) {
    std::uint8_t* b = page.data() + 8 * j;
    const Port& p = ports[j];
    // An invalid index or a text outside its range leaves the sample's byte in place.
    if (p.protocol >= 0 && p.protocol <= 2) b[0] = static_cast<std::uint8_t>(p.protocol);
    if (auto n = NumberIn(p.station, 0, 255)) b[1] = static_cast<std::uint8_t>(*n);
    if (p.baudRate >= 0 && p.baudRate <= 8) b[2] = static_cast<std::uint8_t>(p.baudRate);
    if (p.dataBits >= 0 && p.dataBits <= 1) b[3] = static_cast<std::uint8_t>(p.dataBits);
    if (p.parity >= 0 && p.parity <= 2) b[4] = static_cast<std::uint8_t>(p.parity);
    if (p.stopBits >= 0 && p.stopBits <= 1) b[5] = static_cast<std::uint8_t>(p.stopBits);
    if (auto n = NumberIn(p.responseTimeout, 1, 255)) b[6] = static_cast<std::uint8_t>(*n);
    if (auto n = NumberIn(p.frameDelay, 1, 255)) b[7] = static_cast<std::uint8_t>(*n);
  }
}

std::optional<CheckFailure> SerialPortsForm::Check() const {
  Checker c;
  for (int j = 0; j < 2; ++j) {
    // Port 0 is checked fully before port 1, and within a port the station first.
    c.Range(ports[j].station, Control(j, Station), T::PlcAddress, 0, 255);
    c.Range(ports[j].responseTimeout, Control(j, ResponseTimeout), T::ResponseTimeout, 1, 255);
    c.Range(ports[j].frameDelay, Control(j, FrameDelay), T::IntervalFrameDelay, 1, 255);
  }
  return c.Result();
}

std::vector<Field> SerialPortsForm::Fields() {
  std::vector<Field> fields;
  for (int j = 0; j < 2; ++j) {
    Port& p = ports[j];
    // List fields come first for each port, then the three texts; the pointers stay valid while
    // the form lives.
    fields.push_back({Control(j, Protocol), FieldKind::List, &p.protocol});
    fields.push_back({Control(j, BaudRate), FieldKind::List, &p.baudRate});
    fields.push_back({Control(j, DataBits), FieldKind::List, &p.dataBits});
    fields.push_back({Control(j, Parity), FieldKind::List, &p.parity});
    fields.push_back({Control(j, StopBits), FieldKind::List, &p.stopBits});
    fields.push_back({Control(j, Station), FieldKind::Text, nullptr, &p.station});
    fields.push_back({Control(j, ResponseTimeout), FieldKind::Text, nullptr, &p.responseTimeout});
    fields.push_back({Control(j, FrameDelay), FieldKind::Text, nullptr, &p.frameDelay});
  }
  return fields;
}

// ---- CAN ports ----

int CanPortsForm::Control(int port, Item item) {
  // Rows are ports 0 and 1, columns the Item order; port and item must lie in those ranges.
  static constexpr int kControls[2][5] = {{30039, 30038, 30040, 30041, 30042},
                                          {30043, 30044, 30045, 30046, 30047}};
  return kControls[port][item];
}

void CanPortsForm::Read(const Bytes& page, const Bytes&) {
  for (int j = 0; j < 2; ++j) {
    // Each CAN port takes twelve bytes: bit rate, station, receive id at 2, transmit id at 6,
    // reset timeout at 10.
    const size_t at = 12 * j;
    Port& p = ports[j];
    if (page[at] <= 8) p.bitRate = page[at];
    p.station = DecimalText(page[at + 1]);
    // The identifier is shown as a signed number, so 0xFFFFFFFF reads as -1; written back, -1
    // keeps those low 32 bits.
    p.rxId = DecimalText(static_cast<std::int32_t>(GetU32(page, at + 2)));
    p.txId = DecimalText(static_cast<std::int32_t>(GetU32(page, at + 6)));
    p.resetTimeout = DecimalText(GetU16(page, at + 10));
  }
}

void CanPortsForm::Write(Bytes& page) const {
  for (int j = 0; j < 2; ++j) {
    const size_t at = 12 * j;
    const Port& p = ports[j];
    if (p.bitRate >= 0 && p.bitRate < kBitRates) page[at] = static_cast<std::uint8_t>(p.bitRate);
    if (auto n = NumberIn(p.station, 0, 255)) page[at + 1] = static_cast<std::uint8_t>(*n);
    // The identifiers keep their low 32 bits, the reset timeout its low 16 bits.
    if (auto n = ReadNumber(p.rxId)) PutU32(page, at + 2, static_cast<std::uint32_t>(*n));
    if (auto n = ReadNumber(p.txId)) PutU32(page, at + 6, static_cast<std::uint32_t>(*n));
    if (auto n = ReadNumber(p.resetTimeout)) PutU16(page, at + 10, static_cast<std::uint16_t>(*n));
  }
}

std::optional<CheckFailure> CanPortsForm::Check() const {
  Checker c;
  for (int j = 0; j < 2; ++j) {
    c.Range(ports[j].station, Control(j, Station), T::StationNumber, 0, 255);
    // Identifiers only need to be numbers; Write cuts any value to 32 bits.
    c.IsNumber(ports[j].rxId, Control(j, RxId), T::RxMsgObjId);
    c.IsNumber(ports[j].txId, Control(j, TxId), T::TxMsgObjId);
    c.Range(ports[j].resetTimeout, Control(j, ResetTimeout), T::ResetTimeout, 10, 999);
  }
  return c.Result();
}

std::vector<Field> CanPortsForm::Fields() {
  std::vector<Field> fields;
  for (int j = 0; j < 2; ++j) {
    Port& p = ports[j];
    fields.push_back({Control(j, BitRate), FieldKind::List, &p.bitRate});
    fields.push_back({Control(j, Station), FieldKind::Text, nullptr, &p.station});
    fields.push_back({Control(j, RxId), FieldKind::Text, nullptr, &p.rxId});
    fields.push_back({Control(j, TxId), FieldKind::Text, nullptr, &p.txId});
    fields.push_back({Control(j, ResetTimeout), FieldKind::Text, nullptr, &p.resetTimeout});
  }
  return fields;
}

// ---- Password ----

void PasswordForm::Read(const Bytes& page, const Bytes& sample) {
  // The sample's level is taken first, so an unacceptable stored level falls back to the sample's
  // rather than the previous value.
  if (sample[0] <= 3) level = sample[0];
  if (page[0] <= 3) level = page[0];
  // Byte 0 holds the level, the rest the encoded password; an undecodable password reads as empty
  // in both edits.
  const Bytes stored(page.begin() + 1, page.end());
  std::u16string text;
  if (!DecodePassword(stored, text)) text.clear();
  password = text;
  verify = text;
}

void PasswordForm::Write(Bytes& page) const {
  if (level >= 0 && level <= 3) page[0] = static_cast<std::uint8_t>(level);
  Bytes encoded;
  // When encoding fails the password bytes stay as the sample has them; Check reports that case as
  // a failure.
  if (EncodePassword(password, encoded)) std::copy(encoded.begin(), encoded.end(), page.begin() + 1);
}

std::optional<CheckFailure> PasswordForm::Check() const {
  // The texts must match and hold at most eight characters; a protected level needs a
  // password, and the password must fit the 16 bytes of the page.
  Bytes encoded;
  const bool bad = password != verify || password.size() > 8 || (level != 0 && password.empty()) ||
                   !EncodePassword(password, encoded);
  if (bad) return CheckFailure{kPasswordControl, std::nullopt, T::PasswordRule};
  return std::nullopt;
}

std::vector<Field> PasswordForm::Fields() {
  return {{kLevelControl, FieldKind::Radio, &level},
          {kPasswordControl, FieldKind::Text, nullptr, &password},
          {kVerifyControl, FieldKind::Text, nullptr, &verify}};
}

// ---- Retentive ranges ----

int RetentiveForm::AreaWidth(int area) {
  static constexpr int kWidths[kAreas] = {1, 2, 4, 1, 2, 4, 2, 2};  // VB VW VD MB MW MD T C
  return (area >= 0 && area < kAreas) ? kWidths[area] : 0;
}

void RetentiveForm::ClearRange(int r) {
  if (r < 0 || r >= kRanges) return;
  area[r] = 0;
  offset[r] = u"0";
  count[r] = u"0";
}

void RetentiveForm::Read(const Bytes& page, const Bytes&) {
  for (int r = 0; r < kRanges; ++r) {
    // Each range takes five bytes: area, 16-bit offset, 16-bit count; the flags sit at bytes 30
    // and 31 after the six ranges. An area byte of 8 or more, such as 0xFF, reads as no selection.
    area[r] = ListIndex(page[5 * r], kAreas);
    offset[r] = DecimalText(GetU16(page, 5 * r + 1));
    count[r] = DecimalText(GetU16(page, 5 * r + 3));
  }
  clearMemory = page[30] != 0;
  clearEeprom = page[31] != 0;
}

void RetentiveForm::Write(Bytes& page) const {
  for (int r = 0; r < kRanges; ++r) {
    // No selection is written as 0xFF, which Read turns back into -1.
    page[5 * r] = area[r] < 0 ? 0xFF : static_cast<std::uint8_t>(area[r] & 0xFF);
    if (auto n = ReadNumber(offset[r])) PutU16(page, 5 * r + 1, static_cast<std::uint16_t>(*n));
    if (auto n = ReadNumber(count[r])) PutU16(page, 5 * r + 3, static_cast<std::uint16_t>(*n));
  }
  // Any non-zero state, including 2 (indeterminate), is stored as 1.
  page[30] = static_cast<std::uint8_t>(clearMemory != 0);
  page[31] = static_cast<std::uint8_t>(clearEeprom != 0);
}

std::optional<CheckFailure> RetentiveForm::Check() const {
  Checker c;
  std::int64_t bytes = 0;
  for (int r = 0; r < kRanges; ++r) {
    c.Range(offset[r], OffsetControl(r), T::Offset, 0, kLimit);
    c.Range(count[r], CountControl(r), T::NumberOfElements, 0, kLimit);
    // Stops at the first bad text so the count below is known to parse.
    if (c.Failed()) return c.Result();
    // A range without an area adds nothing; for example 200 elements of VD add 800 bytes, the most
    // all ranges may cover together.
    bytes += *ReadNumber(count[r]) * AreaWidth(area[r]);
  }
  // An excess total is reported on the first range's count, whichever range caused it.
  if (bytes > kMaxBytes) return CheckFailure{CountControl(0), T::NumberOfElements, T::OutOfRange};
  return std::nullopt;
}

std::vector<Field> RetentiveForm::Fields() {
  std::vector<Field> fields;
  for (int r = 0; r < kRanges; ++r) {
    fields.push_back({AreaControl(r), FieldKind::List, &area[r]});
    fields.push_back({OffsetControl(r), FieldKind::Text, nullptr, &offset[r]});
    fields.push_back({CountControl(r), FieldKind::Text, nullptr, &count[r]});
  }
  fields.push_back({kClearMemoryControl, FieldKind::Check, &clearMemory});
  fields.push_back({kClearEepromControl, FieldKind::Check, &clearEeprom});
  return fields;
}

// ---- Time interrupts ----

void TimeForm::Read(const Bytes& page, const Bytes&) {
  for (int i = 0; i < 2; ++i) {
    // A zero byte keeps the text the form already held.
    if (page[i] != 0) interval[i] = DecimalText(page[i]);
  }
}

void TimeForm::Write(Bytes& page) const {
  for (int i = 0; i < 2; ++i) {
    if (auto n = NumberIn(interval[i], 1, 255)) page[i] = static_cast<std::uint8_t>(*n);
  }
}

std::optional<CheckFailure> TimeForm::Check() const {
  Checker c;
  c.Range(interval[0], kControls[0], T::TimeInterrupt0, 1, 255);
  c.Range(interval[1], kControls[1], T::TimeInterrupt1, 1, 255);
  return c.Result();
}

std::vector<Field> TimeForm::Fields() {
  return {{kControls[0], FieldKind::Text, nullptr, &interval[0]},
          {kControls[1], FieldKind::Text, nullptr, &interval[1]}};
}

// ---- Force table ----

void ForceForm::Read(const Bytes& page, const Bytes&) {
  for (int i = 0; i < 64; ++i) {
    const int b = i / 8, k = i % 8;
    const bool free = (page[b] >> k) & 1;
    const bool value = (page[8 + b] >> k) & 1;
    // Bit k of byte b in the first eight bytes marks output 8 × b + k free; when it is clear, a
    // set bit in bytes 8 to 15 means forced off, a clear one forced on.
    state[i] = free ? NotForced : (value ? ForcedOff : ForcedOn);
  }
}

void ForceForm::Write(Bytes& page) const {
  for (int i = 0; i < 64; ++i) {
    const int b = i / 8, k = i % 8;
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << k);
    // Any state other than on or off, not only 2, is written as free with its value bit set.
    const bool free = state[i] != ForcedOn && state[i] != ForcedOff;
    const bool value = state[i] != ForcedOn;
    page[b] = free ? (page[b] | mask) : (page[b] & ~mask);
    page[8 + b] = value ? (page[8 + b] | mask) : (page[8 + b] & ~mask);
  }
}

std::vector<Field> ForceForm::Fields() {
  std::vector<Field> fields;
  for (int i = 0; i < 64; ++i) fields.push_back({Control(i), FieldKind::Check, &state[i]});
  return fields;
}

// ---- The sheet's forms ----

SheetPages::SheetPages(const PageMap& samples) : samples_(samples) {
  // The order must match kEditedPages, since index i loads and stores that page.
  forms_[0] = std::make_unique<SerialPortsForm>(PagePort01);
  forms_[1] = std::make_unique<SerialPortsForm>(PagePort23);
  forms_[2] = std::make_unique<CanPortsForm>();
  forms_[3] = std::make_unique<PasswordForm>();
  forms_[4] = std::make_unique<RetentiveForm>();
  forms_[5] = std::make_unique<TimeForm>();
  forms_[6] = std::make_unique<ForceForm>();
  for (int i = 0; i < kForms; ++i) Defaults(i);
}

const Bytes& SheetPages::Sample(int index) const {
  // A missing sample answers a static empty image, so the returned reference outlives the call.
  static const Bytes kNone;
  const auto it = samples_.find(kEditedPages[index]);
  return it == samples_.end() ? kNone : it->second;
}

// Uses the sample as both images, so every field the sample accepts is reset.
void SheetPages::Defaults(int index) { forms_[index]->LoadPage(Sample(index), Sample(index)); }

void SheetPages::Load(const PageMap& pages) {
  static const Bytes kEmpty;
  for (int i = 0; i < kForms; ++i) {
    const auto it = pages.find(kEditedPages[i]);
    forms_[i]->LoadPage(it == pages.end() ? kEmpty : it->second, Sample(i));
  }
}

void SheetPages::Store(PageMap& pages) const {
  // Every edited page is replaced, even one missing before; other pages keep their bytes.
  for (int i = 0; i < kForms; ++i) pages[kEditedPages[i]] = forms_[i]->StorePage(Sample(i));
}

std::optional<std::pair<int, CheckFailure>> SheetPages::FirstFailure(int first) const {
  if (first < 0 || first >= kForms) first = 0;
  for (int n = 0; n < kForms; ++n) {
    // Tries first, then the forms before it, then those after: with first 2 the order is 2, 0, 1,
    // 3, 4, 5, 6.
    const int i = (n == 0) ? first : (n <= first ? n - 1 : n);
    if (auto failure = forms_[i]->Check()) return std::make_pair(i, *failure);
  }
  return std::nullopt;
}

}  // namespace Cpupack
