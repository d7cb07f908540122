#include "sysblock/core/PageForms.h"

#include <gtest/gtest.h>

#include <functional>

#include "SampleImages.h"

namespace Cpupack {
namespace {

Bytes Sample(int page) { return sysblock_test::ExpectedSamples()[page]; }
Bytes With(Bytes bytes, std::initializer_list<std::pair<size_t, std::uint8_t>> changes) {
  for (auto [at, value] : changes) bytes[at] = value;
  return bytes;
}

// Loads a page into the sheet's forms as the sheet does and stores it back.
Bytes RoundTrip(int page, const std::optional<Bytes>& stored) {
  SheetPages sheet(BuildSamplePages());
  PageMap pages;
  if (stored) pages[page] = *stored;
  sheet.Load(pages);
  sheet.Store(pages);
  return pages.at(page);
}

TEST(PageForms, StoredBytesComeBackAsTheSheetStoresThem) {
  const Bytes customSerial = {0, 255, 8, 0, 2, 1, 255, 1, 0, 0, 0, 1, 1, 0, 1, 255};
  const Bytes customCan = {8, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xE7, 0x03,
                           0, 0, 0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0, 0x0A, 0x00};
  const Bytes customRetentive = {2, 0x10, 0x00, 0x64, 0x00, 9, 0x00, 0x28, 0x05, 0x00, 5, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0,   7, 0, 0, 0, 0, 4, 0x01, 0x00, 0x02, 0x00, 0, 1};
  const struct {
    const char* name;
    int page;
    std::optional<Bytes> stored;
    Bytes expected;
  } cases[] = {
      {"serial: every field at its limits", 0, customSerial, customSerial},
      {"serial: same on ports 2 and 3", 1, customSerial, customSerial},
      {"serial: values the lists cannot show and zero timings keep the defaults", 0,
       Bytes{1, 7, 9, 2, 3, 2, 0, 0, 3, 1, 3, 1, 0, 0, 10, 10}, Bytes{0, 7, 3, 1, 0, 0, 10, 10, 0, 1, 3, 1, 0, 0, 10, 10}},
      {"serial: a 12-byte page shows and stores the defaults", 0, Bytes(12, 0x02), Sample(0)},
      {"can: any identifiers, reset timeout 999", 3, customCan, customCan},
      {"can: a bit rate beyond the list keeps 500 kbit/s", 3, With(customCan, {{0, 9}}), With(customCan, {{0, 1}})},
      {"can: never set shows the defaults", 3, std::nullopt, Sample(3)},
      {"password: level and text", 4, With(Bytes(17, 0xFF), {{0, 2}, {1, 'a'}, {2, 'b'}, {3, 'c'}}),
       With(Bytes(17, 0xFF), {{0, 2}, {1, 'a'}, {2, 'b'}, {3, 'c'}})},
      {"password: a level above 3 is stored as full privileges", 4, With(Bytes(17, 0xFF), {{0, 7}, {1, 'x'}}),
       With(Bytes(17, 0xFF), {{0, 0}, {1, 'x'}})},
      {"password: bytes that do not decode give no password", 4, With(Bytes(17, 0xFF), {{0, 3}, {1, 0x81}}),
       With(Bytes(17, 0xFF), {{0, 3}})},
      {"retentive: areas, offsets, counts, flags; an unknown area is stored as 0xFF", 5, customRetentive,
       With(customRetentive, {{5, 0xFF}})},
      {"time: a zero interval keeps 200", 8, Bytes{0, 7}, Bytes{200, 7}},
      {"time: limits", 8, Bytes{255, 1}, Bytes{255, 1}},
      {"force: on, off and free bits", 9,
       With(Bytes(16, 0xFF), {{0, 0xDF}, {8, 0xDF}, {1, 0xFE}, {9, 0xFF}, {7, 0x7F}, {15, 0x00}}),
       With(Bytes(16, 0xFF), {{0, 0xDF}, {8, 0xDF}, {1, 0xFE}, {9, 0xFF}, {7, 0x7F}, {15, 0x7F}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RoundTrip(c.page, c.stored), c.expected);
  }
  for (int page : SheetPages::kEditedPages) {
    SCOPED_TRACE(page);
    EXPECT_EQ(RoundTrip(page, Sample(page)), Sample(page));
  }
}

TEST(PageForms, StoreLeavesThePagesWithoutEditorAsTheyWere) {
  SheetPages sheet(BuildSamplePages());
  PageMap pages = {{2, Bytes(16, 0x33)}, {6, Bytes{1, 2}}};
  sheet.Load(pages);
  sheet.Store(pages);
  EXPECT_EQ(pages.at(2), Bytes(16, 0x33));
  EXPECT_EQ(pages.at(6), (Bytes{1, 2}));
  EXPECT_EQ(pages.count(7), 0u);
  EXPECT_EQ(pages.size(), 9u);  // the seven edited pages and the two that were handed in
}

TEST(PageForms, FieldsAreStoredFromTheirTexts) {
  SheetPages sheet(BuildSamplePages());
  auto& can = static_cast<CanPortsForm&>(sheet.Form(2));
  can.ports[0].rxId = u"25abc";
  can.ports[1].txId = u"-2";
  can.ports[1].station = u"1,2";
  auto& force = static_cast<ForceForm&>(sheet.Form(6));
  auto& password = static_cast<PasswordForm&>(sheet.Form(3));
  password.level = 2;
  password.password = password.verify = u"abc";
  PageMap pages;
  sheet.Store(pages);
  EXPECT_EQ(GetU32(pages[PageCan], 2), 25u);
  EXPECT_EQ(GetU32(pages[PageCan], 18), 0xFFFFFFFEu);
  EXPECT_EQ(pages[PageCan][13], 12);
  EXPECT_EQ(pages[PagePassword], With(Bytes(17, 0xFF), {{0, 2}, {1, 'a'}, {2, 'b'}, {3, 'c'}}));

  // Choosing full privileges afterwards keeps the typed password.
  password.level = 0;
  force.state[8 * 3 + 5] = ForceForm::ForcedOn;  // Q3.5
  sheet.Store(pages);
  EXPECT_EQ(pages[PagePassword], With(Bytes(17, 0xFF), {{0, 0}, {1, 'a'}, {2, 'b'}, {3, 'c'}}));
  EXPECT_EQ(pages[PageForce][3], 0xDF);
  EXPECT_EQ(pages[PageForce][11], 0xDF);
  force.state[8 * 3 + 5] = ForceForm::ForcedOff;
  sheet.Store(pages);
  EXPECT_EQ(pages[PageForce][3], 0xDF);
  EXPECT_EQ(pages[PageForce][11], 0xFF);
}

using Edit = std::function<void(SheetPages&)>;
SerialPortsForm& Serial(SheetPages& s, int i) { return static_cast<SerialPortsForm&>(s.Form(i)); }
CanPortsForm& Can(SheetPages& s) { return static_cast<CanPortsForm&>(s.Form(2)); }
PasswordForm& Password(SheetPages& s) { return static_cast<PasswordForm&>(s.Form(3)); }
RetentiveForm& Retentive(SheetPages& s) { return static_cast<RetentiveForm&>(s.Form(4)); }
TimeForm& Time(SheetPages& s) { return static_cast<TimeForm&>(s.Form(5)); }
void SetPassword(SheetPages& s, int level, std::u16string text, std::u16string verify) {
  Password(s).level = level;
  Password(s).password = std::move(text);
  Password(s).verify = std::move(verify);
}

TEST(PageForms, ChecksReportTheFirstFailingField) {
  const T number = T::PleaseInputNumber, range = T::OutOfRange;
  const CheckFailure passwordRule{PasswordForm::kPasswordControl, std::nullopt, T::PasswordRule};
  const struct {
    const char* name;
    int form;
    Edit edit;
    std::optional<CheckFailure> failure;
  } cases[] = {
      {"samples pass", 0, [](SheetPages&) {}, std::nullopt},
      {"station 256 on port 1", 0, [](SheetPages& s) { Serial(s, 0).ports[1].station = u"256"; },
       CheckFailure{30013, T::PlcAddress, range}},
      {"empty station", 0, [](SheetPages& s) { Serial(s, 0).ports[0].station = u""; },
       CheckFailure{30005, T::PlcAddress, number}},
      {"port 0 comes before port 1", 0,
       [](SheetPages& s) {
         Serial(s, 0).ports[0].frameDelay = u"abc";
         Serial(s, 0).ports[1].station = u"999";
       },
       CheckFailure{30007, T::IntervalFrameDelay, number}},
      {"response timeout 0", 0, [](SheetPages& s) { Serial(s, 0).ports[0].responseTimeout = u"0"; },
       CheckFailure{30006, T::ResponseTimeout, range}},
      {"port 3 frame delay", 1, [](SheetPages& s) { Serial(s, 1).ports[1].frameDelay = u"300"; },
       CheckFailure{30031, T::IntervalFrameDelay, range}},
      {"reset timeout 1,000", 2, [](SheetPages& s) { Can(s).ports[0].resetTimeout = u"1,000"; },
       CheckFailure{30042, T::ResetTimeout, range}},
      {"reset timeout 999 and 10 pass", 2,
       [](SheetPages& s) {
         Can(s).ports[0].resetTimeout = u"999";
         Can(s).ports[1].resetTimeout = u"10";
       },
       std::nullopt},
      {"reset timeout 9", 2, [](SheetPages& s) { Can(s).ports[1].resetTimeout = u"9"; },
       CheckFailure{30047, T::ResetTimeout, range}},
      {"identifier with trailing text passes", 2, [](SheetPages& s) { Can(s).ports[0].rxId = u"25abc"; },
       std::nullopt},
      {"identifier that is no number", 2, [](SheetPages& s) { Can(s).ports[0].rxId = u"x"; },
       CheckFailure{30040, T::RxMsgObjId, number}},
      {"port 1 transmit identifier empty", 2, [](SheetPages& s) { Can(s).ports[1].txId = u""; },
       CheckFailure{30046, T::TxMsgObjId, number}},
      {"can station 256", 2, [](SheetPages& s) { Can(s).ports[0].station = u"256"; },
       CheckFailure{30038, T::StationNumber, range}},
      {"two empty passwords at full privileges", 3, [](SheetPages& s) { SetPassword(s, 0, u"", u""); },
       std::nullopt},
      {"eight ideographs at level 4", 3, [](SheetPages& s) { SetPassword(s, 3, u"控制器密码保护设", u"控制器密码保护设"); },
       std::nullopt},
      {"nine characters", 3, [](SheetPages& s) { SetPassword(s, 2, u"abcdefghi", u"abcdefghi"); }, passwordRule},
      {"verify differs", 3, [](SheetPages& s) { SetPassword(s, 2, u"abc", u"abd"); }, passwordRule},
      {"protected level without password", 3, [](SheetPages& s) { SetPassword(s, 2, u"", u""); }, passwordRule},
      {"password that does not fit 16 bytes", 3, [](SheetPages& s) { SetPassword(s, 3, u"กขคงจ", u"กขคงจ"); },
       passwordRule},
      {"sample ranges cover 434 bytes", 4, [](SheetPages&) {}, std::nullopt},
      {"range 0 as VD 256 covers too much", 4, [](SheetPages& s) { Retentive(s).area[0] = 2; },
       CheckFailure{RetentiveForm::CountControl(0), T::NumberOfElements, range}},
      {"range 3 as VD 256 reports range 0", 4,
       [](SheetPages& s) {
         Retentive(s).area[3] = 2;
         Retentive(s).count[3] = u"256";
       },
       CheckFailure{RetentiveForm::CountControl(0), T::NumberOfElements, range}},
      {"ranges covering exactly 800 bytes", 4, [](SheetPages& s) { Retentive(s).count[1] = u"366"; }, std::nullopt},
      {"ranges covering 801 bytes", 4, [](SheetPages& s) { Retentive(s).count[1] = u"367"; },
       CheckFailure{RetentiveForm::CountControl(0), T::NumberOfElements, range}},
      {"no area adds nothing", 4,
       [](SheetPages& s) {
         Retentive(s).area[1] = -1;
         Retentive(s).count[1] = u"10240";
       },
       std::nullopt},
      {"offset 10240 and count 0 pass", 4,
       [](SheetPages& s) {
         Retentive(s).offset[2] = u"10240";
         Retentive(s).count[2] = u"0";
       },
       std::nullopt},
      {"offset 10241", 4, [](SheetPages& s) { Retentive(s).offset[2] = u"10241"; },
       CheckFailure{RetentiveForm::OffsetControl(2), T::Offset, range}},
      {"count not a number", 4, [](SheetPages& s) { Retentive(s).count[5] = u""; },
       CheckFailure{RetentiveForm::CountControl(5), T::NumberOfElements, number}},
      {"empty interval", 5, [](SheetPages& s) { Time(s).interval[0] = u""; },
       CheckFailure{30113, T::TimeInterrupt0, number}},
      {"interval 0", 5, [](SheetPages& s) { Time(s).interval[0] = u"0"; }, CheckFailure{30113, T::TimeInterrupt0, range}},
      {"interval 256", 5, [](SheetPages& s) { Time(s).interval[1] = u"256"; }, CheckFailure{30114, T::TimeInterrupt1, range}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SheetPages sheet(BuildSamplePages());
    c.edit(sheet);
    EXPECT_EQ(sheet.Form(c.form).Check(), c.failure);
  }
}

TEST(PageForms, FirstFailureStartsAtTheActivePageAndDefaultsRestore) {
  SheetPages sheet(BuildSamplePages());
  Serial(sheet, 1).ports[0].station = u"";
  Time(sheet).interval[0] = u"0";
  EXPECT_EQ(sheet.FirstFailure(0)->first, 1);
  EXPECT_EQ(sheet.FirstFailure(5)->first, 5);
  EXPECT_EQ(sheet.FirstFailure(3)->first, 1);
  sheet.Defaults(1);
  sheet.Defaults(5);
  EXPECT_FALSE(sheet.FirstFailure(0).has_value());

  Retentive(sheet).ClearRange(2);
  EXPECT_EQ(Retentive(sheet).area[2], 0);
  EXPECT_EQ(Retentive(sheet).offset[2], u"0");
  EXPECT_EQ(Retentive(sheet).count[2], u"0");
}

TEST(PageForms, MessageIsLabelLineBreakReason) {
  EXPECT_EQ((CheckFailure{30013, T::PlcAddress, T::OutOfRange}.Message(1)), u"PLC Address\nInput number out of range");
  EXPECT_EQ((CheckFailure{30013, T::PlcAddress, T::OutOfRange}.Message(2)), u"PLC地址\n输入数字超出范围");
  EXPECT_EQ((CheckFailure{30047, std::nullopt, T::PasswordRule}.Message(3)),
            u"Uma senha (oito palavra max) deve ser especificado e verificado");
}

}  // namespace
}  // namespace Cpupack
