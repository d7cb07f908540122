// The editable contents of the sheet's seven pages, without windows: each form keeps the value
// of every control of its page (a list index, -1 for no selection; an edit text; a check or
// radio state), reads them from a page image, builds the page image from them and checks them
// the way the page does when it is left. The sheet's widgets only copy these values to and from
// their controls.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sysblock/core/Pages.h"
#include "sysblock/core/Texts.h"

namespace Cpupack {

// Controls are numbered 30000 + n (the language's control offset comes on top); the
// "Defaults" button is number 5 on every page.
inline constexpr int kDefaultsControl = 5;

enum class FieldKind {
  List,   // drop-down list: value is the selected index, -1 for none
  Text,   // edit: text
  Check,  // check box: 0 clear, 1 ticked, 2 indeterminate
  Radio,  // radio group: value is the number of the selected button, control is the first button
};

struct Field {
  int control;
  FieldKind kind;
  int* value = nullptr;
  std::u16string* text = nullptr;
};

// The first failing field of a page's check.
struct CheckFailure {
  int control;             // the control that gets the focus
  std::optional<T> label;  // the field's label; none where the reason stands alone
  T reason;

  // The message: the label, a line break and the reason, or the reason alone.
  std::u16string Message(int language) const;
  bool operator==(const CheckFailure&) const = default;
};

class PageForm {
 public:
  explicit PageForm(int page) : page_(page) {}
  virtual ~PageForm() = default;
  PageForm(const PageForm&) = delete;
  PageForm& operator=(const PageForm&) = delete;

  int PageNumber() const { return page_; }
  // Takes the stored image when it has the sample's size, the sample otherwise; a field whose
  // stored value the page does not accept keeps its current value.
  void LoadPage(const Bytes& current, const Bytes& sample);
  // The page image: the sample with every acceptable value written over it.
  Bytes StorePage(const Bytes& sample) const;
  // The check run when the page is left; the first failing field wins.
  virtual std::optional<CheckFailure> Check() const { return std::nullopt; }
  // Every value-holding control of the page with the member behind it.
  virtual std::vector<Field> Fields() = 0;

 protected:
  // Both images have the page's own size here.
  virtual void Read(const Bytes& page, const Bytes& sample) = 0;
  virtual void Write(Bytes& page) const = 0;

 private:
  int page_;
};

// Pages 0 and 1: two serial ports each (ports 0 and 1, or 2 and 3).
class SerialPortsForm final : public PageForm {
 public:
  enum Item { Protocol, BaudRate, DataBits, Parity, StopBits, Station, ResponseTimeout, FrameDelay };
  struct Port {
    int protocol = -1, baudRate = -1, dataBits = -1, parity = -1, stopBits = -1;
    std::u16string station, responseTimeout, frameDelay;
  };
  static constexpr int kListItems[5] = {1, 9, 2, 3, 2};  // protocol, baud, data, parity, stop

  explicit SerialPortsForm(int page);
  // The control of an item of the page's first (0) or second (1) port.
  int Control(int port, Item item) const { return 30000 + 8 * (2 * PageNumber() + port) + item; }

  std::optional<CheckFailure> Check() const override;
  std::vector<Field> Fields() override;

  std::array<Port, 2> ports;

 protected:
  void Read(const Bytes& page, const Bytes& sample) override;
  void Write(Bytes& page) const override;
};

// Page 3: two CAN ports.
class CanPortsForm final : public PageForm {
 public:
  enum Item { BitRate, Station, RxId, TxId, ResetTimeout };
  struct Port {
    int bitRate = -1;
    std::u16string station, rxId, txId, resetTimeout;
  };
  static constexpr int kBitRates = 9;

  CanPortsForm() : PageForm(PageCan) {}
  static int Control(int port, Item item);

  std::optional<CheckFailure> Check() const override;
  std::vector<Field> Fields() override;

  std::array<Port, 2> ports;

 protected:
  void Read(const Bytes& page, const Bytes& sample) override;
  void Write(Bytes& page) const override;
};

// Page 4: privilege level and password.
class PasswordForm final : public PageForm {
 public:
  static constexpr int kLevelControl = 30043;  // radio buttons 30043 to 30046
  static constexpr int kPasswordControl = 30047;
  static constexpr int kVerifyControl = 30048;

  PasswordForm() : PageForm(PagePassword) {}
  std::optional<CheckFailure> Check() const override;
  std::vector<Field> Fields() override;

  int level = 0;
  std::u16string password, verify;

 protected:
  void Read(const Bytes& page, const Bytes& sample) override;
  void Write(Bytes& page) const override;
};

// Page 5: six retentive ranges and two flags.
class RetentiveForm final : public PageForm {
 public:
  static constexpr int kRanges = 6;
  static constexpr int kAreas = 8;             // VB VW VD MB MW MD T C
  static constexpr int kLimit = 10240;         // highest offset and element count
  static constexpr int kMaxBytes = 800;        // what all ranges together may cover
  static int AreaControl(int r) { return 30049 + 4 * r; }
  static int OffsetControl(int r) { return 30050 + 4 * r; }
  static int CountControl(int r) { return 30051 + 4 * r; }
  static int ClearControl(int r) { return 30052 + 4 * r; }
  static constexpr int kClearMemoryControl = 30179;
  static constexpr int kClearEepromControl = 30180;
  // Bytes of one element of an area; 0 for no area.
  static int AreaWidth(int area);

  RetentiveForm() : PageForm(PageRetentive) {}
  std::optional<CheckFailure> Check() const override;
  std::vector<Field> Fields() override;
  // "Clear" of a range: VB, offset 0, no elements.
  void ClearRange(int r);

  std::array<int, kRanges> area{};
  std::array<std::u16string, kRanges> offset, count;
  int clearMemory = 0, clearEeprom = 0;

 protected:
  void Read(const Bytes& page, const Bytes& sample) override;
  void Write(Bytes& page) const override;
};

// Page 8: intervals of the two time interrupts.
class TimeForm final : public PageForm {
 public:
  static constexpr int kControls[2] = {30113, 30114};

  TimeForm() : PageForm(PageTime) {}
  std::optional<CheckFailure> Check() const override;
  std::vector<Field> Fields() override;

  std::array<std::u16string, 2> interval;

 protected:
  void Read(const Bytes& page, const Bytes& sample) override;
  void Write(Bytes& page) const override;
};

// Page 9: force states of the outputs Q0.0 to Q7.7, index 8 x byte + bit.
class ForceForm final : public PageForm {
 public:
  enum State { ForcedOff = 0, ForcedOn = 1, NotForced = 2 };  // the check box states
  static int Control(int output) { return 30115 + output; }

  ForceForm() : PageForm(PageForce) {}
  std::vector<Field> Fields() override;

  std::array<int, 64> state{};

 protected:
  void Read(const Bytes& page, const Bytes& sample) override;
  void Write(Bytes& page) const override;
};

// The seven forms of the sheet in page order, with the loading and storing of the page store.
class SheetPages {
 public:
  static constexpr int kForms = 7;
  static constexpr int kEditedPages[kForms] = {PagePort01, PagePort23, PageCan, PagePassword,
                                               PageRetentive, PageTime, PageForce};

  // Every form starts at its sample.
  explicit SheetPages(const PageMap& samples);

  PageForm& Form(int index) { return *forms_[index]; }
  const PageForm& Form(int index) const { return *forms_[index]; }
  // Loads the stored pages (a missing or wrongly sized page shows its sample).
  void Load(const PageMap& pages);
  // Replaces the seven edited pages in the store; every other page stays as it was.
  void Store(PageMap& pages) const;
  // "Defaults" of one form.
  void Defaults(int index);
  // The first failing check, trying the form at `first` and then the others in page order.
  std::optional<std::pair<int, CheckFailure>> FirstFailure(int first = 0) const;

 private:
  const Bytes& Sample(int index) const;

  PageMap samples_;
  std::array<std::unique_ptr<PageForm>, kForms> forms_;
};

}  // namespace Cpupack
