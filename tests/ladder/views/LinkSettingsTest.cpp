// The link texts of every page: what the sheet reads from the four link values, what it writes
// back, and the texts the port then reads.
#include <gtest/gtest.h>

#include "comm/CommPort.h"
#include "views/LinkSettings.h"

using namespace Tovra;

namespace {

LinkChoices Choices() {
  LinkChoices choices;
  choices.ports = {{u"/dev/ttyS0", u"ttyS0", u"serial8250 (ttyS0)", 0, u"serial8250"},
                   {u"/dev/ttyUSB0", u"ttyUSB0", u"USB Serial (ttyUSB0)", 1, u"USB Serial"},
                   {u"/dev/ttyUSB0", u"ttyUSB0", u"USB Serial again (ttyUSB0)", 1, u"USB Serial"}};
  AdapterInfo eth;
  eth.name = eth.description = u"eth0";
  eth.ipAddress = u"192.168.1.10";
  AdapterInfo wlan;
  wlan.name = wlan.description = u"wlan0";
  wlan.ipAddress = u"10.0.0.7";
  choices.adapters = {eth, wlan};
  // Channel 2 could not be read: the list goes on with channel 3.
  choices.channels = {{0, u" can0 (Channel 0)"}, {1, u" can1 (Channel 1)"}, {3, u" can3 (Channel 3)"}};
  return choices;
}

}  // namespace

// Each row: the values the sheet opens with, the pages they give, and what OK on that page
// writes without any change.
TEST(LinkSettings, ReadAndWrittenPerPage) {
  struct Case {
    const char* name;
    LinkValues opened;
    std::function<void(LinkPages&)> expect;  // the expected pages, from the defaults
    LinkValues written;
  };
  const Case cases[] = {
      {"serial 9600 N 1", {1, 3, u"/dev/ttyUSB0", u"9600,8,N,1"},
       [](LinkPages& p) { p.serial = {3, 2, 3, 0, 0}; },  // the last port with that path
       {1, 3, u"/dev/ttyUSB0", u"9600,8,N,1"}},
      {"serial 38400 7 E 2", {1, 0, u"/dev/ttyS0", u"38400,7,E,2"},
       [](LinkPages& p) { p.serial = {0, 0, 5, 2, 1}; },
       {1, 0, u"/dev/ttyS0", u"38400,8,E,2"}},
      {"serial rate outside the list", {1, 0, u"/dev/ttyS0", u"250000,8,N,1"},
       [](LinkPages& p) { p.serial = {0, 0, 5, 0, 0}; },
       {1, 0, u"/dev/ttyS0", u"38400,8,N,1"}},
      {"serial parity letters", {1, 0, u"/dev/gone", u"115200,8,M,2"},
       [](LinkPages& p) { p.serial = {0, 0, 7, 3, 1}; },  // an unknown port: the first one
       {1, 0, u"/dev/ttyS0", u"115200,8,M,2"}},
      {"serial small letter", {1, 0, u"/dev/ttyS0", u"1200,8,s,1"},
       [](LinkPages& p) { p.serial = {0, 0, 0, 2, 0}; },
       {1, 0, u"/dev/ttyS0", u"1200,8,E,1"}},
      {"serial parameter cut short", {1, 9, u"/dev/ttyS0", u"4800,8"},
       [](LinkPages& p) { p.serial.station = 9; },
       {1, 9, u"/dev/ttyS0", u"9600,8,N,1"}},
      {"tcp without adapter", {2, 1, u"10.0.0.5", u"502"},
       [](LinkPages& p) { p.tcp = {1, 0, u"10.0.0.5", u"502"}; },
       {2, 1, u"10.0.0.5", u"502,192.168.1.10"}},
      {"tcp with adapter", {2, 0, u"plc.local", u"8000,10.0.0.7"},
       [](LinkPages& p) { p.tcp = {0, 1, u"plc.local", u"8000"}; },
       {2, 0, u"plc.local", u"8000,10.0.0.7"}},
      {"tcp adapter gone", {2, 0, u"10.0.0.5", u"502,172.16.0.1,x"},
       [](LinkPages& p) { p.tcp = {0, 0, u"10.0.0.5", u"502"}; },
       {2, 0, u"10.0.0.5", u"502,192.168.1.10"}},
      {"kvaser", {4, 2, u"1,1,0", u"250000,0,0,33,34"},
       [](LinkPages& p) { p.kvaser = {2, 1, 1, 0, 2, u"0", u"0", u"33", u"34"}; },
       {4, 2, u"1,1,0", u"250000,0,0,33,34"}},
      {"kvaser channel after a gap", {4, 0, u"3,0,0", u"500000,50,1,21,22"},
       [](LinkPages& p) { p.kvaser.channel = 2; },
       {4, 0, u"3,0,0", u"500000,50,1,21,22"}},
      {"kvaser channel not listed", {4, 0, u"2,1,1", u"500000,50,1,21,22"},
       [](LinkPages& p) { p.kvaser.channel = -1, p.kvaser.exclusive = 1, p.kvaser.noInitAccess = 1; },
       {4, 0, u"0,0,0", u"500000,50,1,21,22"}},
      {"kvaser rate outside the list", {4, 0, u"0,0,7", u"1234,50,1,21,22"},
       [](LinkPages& p) { p.kvaser.noInitAccess = 1; },
       {4, 0, u"0,0,1", u"500000,50,1,21,22"}},
      {"kvaser name unreadable", {4, 0, u"one", u"125000,1,2,3,4"}, [](LinkPages&) {},
       {4, 0, u"0,0,0", u"500000,50,1,21,22"}},
      {"kvaser parameter unreadable", {4, 0, u"1,0,1", u"125000,1,2"},
       [](LinkPages& p) { p.kvaser.channel = 1, p.kvaser.noInitAccess = 1; },
       {4, 0, u"1,0,1", u"500000,50,1,21,22"}},
      {"canpro", {5, 4, u"1,2,1", u"7,21,22"},
       [](LinkPages& p) { p.canpro = {4, 1, 2, 1, 7, u"21", u"22"}; },
       {5, 4, u"1,2,1", u"7,21,22"}},
      {"canalyst", {6, 0, u"0,3,0", u"0,100,-5"},
       [](LinkPages& p) { p.canalyst = {0, 0, 3, 0, 0, u"100", u"-5"}; },
       {6, 0, u"0,3,0", u"0,100,-5"}},
  };
  const LinkChoices choices = Choices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkPages expected;
    c.expect(expected);
    const LinkPages pages = LoadLinkSettings(c.opened, choices);
    EXPECT_EQ(pages.serial, expected.serial);
    EXPECT_EQ(pages.tcp, expected.tcp);
    EXPECT_EQ(pages.kvaser, expected.kvaser);
    EXPECT_EQ(pages.canpro, expected.canpro);
    EXPECT_EQ(pages.canalyst, expected.canalyst);
    EXPECT_EQ(StoreLinkSettings(pages, c.opened.linkType, choices, c.opened), c.written);
  }
}

TEST(LinkSettings, ListsOfThePages) {
  const LinkPages pages = LoadLinkSettings({}, Choices());
  EXPECT_EQ(pages.portTexts, (std::vector<std::u16string>{u"serial8250 (ttyS0)", u"USB Serial (ttyUSB0)",
                                                           u"USB Serial again (ttyUSB0)"}));
  EXPECT_EQ(pages.adapterTexts, (std::vector<std::u16string>{u"192.168.1.10 (eth0)", u"10.0.0.7 (wlan0)"}));
  EXPECT_EQ(pages.channelTexts,
            (std::vector<std::u16string>{u" can0 (Channel 0)", u" can1 (Channel 1)", u" can3 (Channel 3)"}));
}

// What the pages write when their controls hold something else than a text read in: choices
// outside the lists, typed numbers with trailing text, no adapters, no ports.
TEST(LinkSettings, WrittenFromEditedPages) {
  const LinkChoices choices = Choices();
  LinkChoices none;
  LinkPages pages;
  const LinkValues before{0, 7, u"tovrasim", u""};

  pages.serial = {255, -1, 8, 5, 1};
  EXPECT_EQ(StoreLinkSettings(pages, 1, choices, before), (LinkValues{1, 255, u"", u"38400,8,E,2"}));
  pages.serial = {0, 1, 0, 4, 0};
  EXPECT_EQ(StoreLinkSettings(pages, 1, choices, before), (LinkValues{1, 0, u"/dev/ttyUSB0", u"1200,8,S,1"}));

  pages.tcp = {3, 1, u"192.168.1.5", u"502"};
  EXPECT_EQ(StoreLinkSettings(pages, 2, choices, before), (LinkValues{2, 3, u"192.168.1.5", u"502,10.0.0.7"}));
  pages.tcp.adapter = 0;
  EXPECT_EQ(StoreLinkSettings(pages, 2, none, before), (LinkValues{2, 3, u"192.168.1.5", u"502,"}));

  pages.kvaser = {1, -1, 1, 1, 9, u" 75%", u"x", u"-12abc", u"99999999999"};
  EXPECT_EQ(StoreLinkSettings(pages, 4, choices, before),
            (LinkValues{4, 1, u"0,0,0", u"500000,75,0,-12,2147483647"}));
  pages.kvaser.channel = 1;
  pages.kvaser.busSpeed = 8;
  EXPECT_EQ(StoreLinkSettings(pages, 4, choices, before).name, u"1,1,1");
  EXPECT_EQ(StoreLinkSettings(pages, 4, choices, before).parameter, u"10000,75,0,-12,2147483647");

  pages.canalyst = {2, -1, 3, 1, 14, u"7", u""};
  EXPECT_EQ(StoreLinkSettings(pages, 6, choices, before), (LinkValues{6, 2, u"0,0,0", u"14,7,0"}));

  // The pipe and UDP have no page: their values stay.
  for (int type : {0, 3, 7}) EXPECT_EQ(StoreLinkSettings(pages, type, choices, before), before) << type;
}

// The texts the sheet writes are the texts the port reads.
TEST(LinkSettings, ThePortReadsWhatTheSheetWrites) {
  SerialLinkParameter line;
  ASSERT_TRUE(ScanSerialLinkParameter(u"38400,8,E,2", line));
  EXPECT_EQ(line.BaudRate, 38400);
  EXPECT_EQ(line.DataBits, 8);
  EXPECT_EQ(line.Parity, u'E');
  EXPECT_EQ(line.StopBits, 2);
  for (const char16_t* bad : {u"", u"9600", u"9600,8,", u"9600,8,N", u"9600,8,N,", u"x,8,N,1"})
    EXPECT_FALSE(ScanSerialLinkParameter(bad, line)) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
  int32_t numbers[5];
  EXPECT_TRUE(ScanLinkNumbers(u"500000,75,0,-12,2147483647", numbers, 5));
  EXPECT_EQ(numbers[3], -12);
}

TEST(LinkSettings, PagesOfTheLinkTypes) {
  const std::pair<int, int> cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, -1}, {4, 2}, {5, 3}, {6, 4}, {7, -1}, {-1, -1}};
  for (auto [type, page] : cases) EXPECT_EQ(LinkPageOf(type), page) << type;
}
