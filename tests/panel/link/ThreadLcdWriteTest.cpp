// The download worker against the simulator: the whole road over every link, and each way a
// download is refused, cancelled or fails, with what the user sees and what the PLC is left in.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "LinkSupport.h"
#include "lib/PanelEnvironment.h"
#include "lib/PlcTypeCatalogue.h"
#include "link/ThreadLcdWrite.h"
#include "model/LcdImageBuilder.h"
#include "panel/model/ImageTestSupport.h"
#include "support/TestPaths.h"

using namespace Tovra;
using paneltest::Gui;
using paneltest::Key;
using paneltest::Peer;

namespace {

constexpr qsizetype kPackSize = 128;

// A compiled project of every element kind, with a bitmap of set pixels long enough to make
// whole packets of 0xFF. The glyphs have fixed metrics: the download carries any image alike.
const QByteArray& BuiltImage() {
  static const QByteArray image = [] {
    DataDisplay display = modeltest::AllKindsProject();
    display.Bitmaps.push_back(LibraryBitmap{QStringLiteral("solid"), 200, 32, QByteArray(800, '\xFF')});
    EditStaticBitmap bitmap;
    bitmap.Name = QStringLiteral("solid");
    display.Pages[0].Units.push_back(bitmap);
    const std::unique_ptr<PlcTypeEntry> entry = modeltest::ShippedEntry();
    modeltest::FakeRasterizer rasterizer;
    LcdImageBuilder builder(&entry->Variables(), rasterizer);
    builder.Build(display);
    return builder.Image();
  }();
  return image;
}

// The packets of an image that a download sends: all but those of 0xFF before the last.
int PacketsSent(const QByteArray& image) {
  const qsizetype count = (image.size() + kPackSize - 1) / kPackSize;
  int sent = 0;
  for (qsizetype i = 0; i < count; ++i) {
    const QByteArray packet = image.mid(i * kPackSize, kPackSize);
    sent += i + 1 == count || packet.count('\xFF') != packet.size();
  }
  return sent;
}

// The requests the simulator got: "probe" for the mode probe, else the pack code in hex.
std::vector<std::string> SentCodes() {
  std::vector<std::string> codes;
  for (const std::string& request : Peer().Requests()) {
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(request).replace(' ', ""));
    if (bytes.size() >= 2 && uint8_t(bytes[1]) == 0x40) {
      codes.push_back("probe");
    } else if (bytes.size() >= 6) {
      codes.push_back(bytes.mid(4, 2).toHex().toStdString());
    }
  }
  return codes;
}

size_t CountOf(const std::vector<std::string>& codes, const std::string& code) {
  return size_t(std::count(codes.begin(), codes.end(), code));
}

struct WorkerTest : ::testing::Test {
  PanelEnvironment environment;
  LinkPort port;
  std::unique_ptr<paneltest::WorkerScope> scope;
  LinkSettings link = paneltest::PipeLink();

  void SetUp() override {
    ASSERT_FALSE(BuiltImage().isEmpty());
    Gui().Clear();
    paneltest::UseGlobalGui();
    Peer().Do("reset");
    port.Init();
    scope = std::make_unique<paneltest::WorkerScope>(environment, port);
  }
  void TearDown() override { scope.reset(); }

  int Download(const LinkSettings& settings, const LinkPlcType& type = paneltest::ShippedLinkType()) {
    return scope->Download(BuiltImage(), settings, type);
  }
  // The error box's text, or nothing when none was shown.
  QString ErrorBox() const {
    for (const QString& box : Gui().boxes) {
      if (box.startsWith(QStringLiteral("critical: ")) && box != QStringLiteral("critical: ") + Key("xOpenPortErrorAsk")) {
        return box.mid(10);
      }
    }
    return {};
  }
  // A failed job leaves the wait box at 1000 with a last line, and the PLC detached.
  void ExpectFailedJobEnd(const QString& lastLine = QString()) {
    ASSERT_FALSE(Gui().waitEvents.empty());
    EXPECT_EQ(Gui().waitEvents.back().Progress, 1000);
    EXPECT_FALSE(Gui().waitEvents.back().Modify);
    EXPECT_EQ(Gui().waitEvents.back().Text, lastLine);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(Peer().State().Attached);
  }
};

}  // namespace

TEST_F(WorkerTest, TheImageReachesThePlcOverEveryLink) {
  const QByteArray& image = BuiltImage();
  for (const paneltest::NamedLink& named : paneltest::SimulatorLinks()) {
    SCOPED_TRACE(named.Label);
    Gui().Clear();
    Peer().Do("reset");
    ASSERT_EQ(Download(named.Settings), 0);
    EXPECT_TRUE(ErrorBox().isEmpty());

    const paneltest::PeerState state = Peer().State();
    EXPECT_EQ(state.Image.left(image.size()), image);
    EXPECT_EQ(state.Image.mid(image.size()).count('\xFF'), state.Image.size() - image.size());
    EXPECT_EQ(state.Resets, 1);
    EXPECT_FALSE(state.Attached);
    EXPECT_EQ(state.Status, 0);

    const std::vector<std::string> codes = SentCodes();
    std::vector<std::string> road;
    for (const std::string& code : codes) {
      if (road.empty() || road.back() != code) road.push_back(code);
    }
    EXPECT_EQ(road, (std::vector<std::string>{"probe", "0110", "0120", "0a00", "0b23", "0b22", "0111", "0b24"}));
    EXPECT_EQ(CountOf(codes, "0b22"), size_t(PacketsSent(image)));
    EXPECT_LT(PacketsSent(image), (image.size() + kPackSize - 1) / kPackSize);  // some packets were skipped

    // The wait box opens with its title and reaches 1000 with the reset's done line only.
    const auto& events = Gui().waitEvents;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().Progress, 0);
    EXPECT_EQ(Gui().titles, (std::vector<QString>{Key("xDownloadingProgress"), Key("xTovraLcdDevice")}));
    for (size_t i = 0; i + 1 < events.size(); ++i) {
      EXPECT_LT(events[i].Progress, 1000) << i;
      EXPECT_LE(events[i].Progress, events[i + 1].Progress) << i;
    }
    EXPECT_TRUE(events.back().Modify);
    EXPECT_EQ(events.back().Text, Key("xBinaryLcdReset") + QStringLiteral(" [1/1]"));
    EXPECT_EQ(events.back().Progress, 1000);
    EXPECT_FALSE(Gui().offGuiThread);
    EXPECT_FALSE(port.IsOpen());
  }
}

TEST_F(WorkerTest, ARunningPlcIsStoppedOnlyWhenTheUserAgrees) {
  // Yes: stopped, written, and left stopped with a last line that says so.
  Peer().Do("status 1");
  ASSERT_EQ(Download(link), 0);
  EXPECT_EQ(Gui().boxes.front(), QStringLiteral("question: ") + Key("xStopPlcAsk"));
  EXPECT_EQ(Peer().State().Status, 0);
  EXPECT_EQ(Peer().State().Image.left(BuiltImage().size()), BuiltImage());
  EXPECT_EQ(CountOf(SentCodes(), "0a01"), 1u);
  EXPECT_EQ(Gui().waitEvents.back().Text, Key("xPlcLeftStopped"));
  EXPECT_EQ(Gui().waitEvents.back().Progress, 1000);

  // No: detached in the range 100 to 150 and cancelled; the PLC runs on, nothing written.
  Gui().Clear();
  Peer().Do("reset");
  Peer().Do("status 1");
  Gui().answerQuestion = [](const QString&) { return SwapButton::No; };
  EXPECT_EQ(Download(link), 1);
  EXPECT_EQ(ErrorBox(), Key("ExchUserCancelError"));
  const paneltest::PeerState state = Peer().State();
  EXPECT_EQ(state.Status, 1);
  EXPECT_EQ(state.Image.count('\xFF'), state.Image.size());
  const std::vector<std::string> codes = SentCodes();
  EXPECT_EQ(codes.back(), "0111");
  EXPECT_EQ(CountOf(codes, "0111"), 1u);
  EXPECT_EQ(CountOf(codes, "0b23"), 0u);
  const QString detach = Key("xPlcDetach") + QStringLiteral(" [1/1]");
  const auto& events = Gui().waitEvents;
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.Text == detach && e.Progress == 100; }));
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.Text == detach && e.Progress == 150; }));
  ExpectFailedJobEnd();
}

TEST_F(WorkerTest, APlcOfAnotherTypeIsDetachedAndRefused) {
  Peer().Do("name zr50-tlmqv81");  // the same letters in another case
  EXPECT_EQ(Download(link), 1);
  EXPECT_EQ(ErrorBox(), Key("ExchPlcNameError"));
  EXPECT_EQ(CountOf(SentCodes(), "0b23"), 0u);
  EXPECT_EQ(SentCodes().back(), "0111");
  ExpectFailedJobEnd();
  // The port was closed and given back: the next download runs.
  Gui().Clear();
  Peer().Do("reset");
  EXPECT_EQ(Download(link), 0);
}

TEST_F(WorkerTest, AProtectedPlcTakesThePasswordTheUserTypes) {
  struct Case {
    const char* label;
    std::optional<QString> typed;
    int code;
    QString error;
  } cases[] = {
      {"right", QStringLiteral("4711"), 0, {}},
      {"wrong", QStringLiteral("4712"), 1, Key("ExchPasswordError") + QStringLiteral("\r\n") + Key("xPlcAttach") + QStringLiteral(" [1/1]")},
      {"cancelled", std::nullopt, 1, Key("ExchUserCancelError")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Gui().Clear();
    Peer().Do("reset");
    Peer().Do("password 4711");
    Gui().answerPassword = [&] { return c.typed; };
    EXPECT_EQ(Download(link), c.code);
    EXPECT_EQ(Gui().passwordPrompts, 1);
    EXPECT_EQ(Gui().boxes.front(), QStringLiteral("password: ") + Key("xPleaseInputPassowrdForPlc"));
    EXPECT_EQ(ErrorBox(), c.error);
    EXPECT_FALSE(Peer().State().Attached);
    if (c.code == 0) {
      EXPECT_EQ(Peer().State().Image.left(BuiltImage().size()), BuiltImage());
    }
  }
}

TEST_F(WorkerTest, APlcOutsideLadderModeIsOnlyAskedToSwitch) {
  for (int answer : {SwapButton::Yes, SwapButton::No}) {
    Gui().Clear();
    Peer().Do("reset");
    Peer().Do("ladder 0");
    Gui().answerQuestion = [&](const QString&) { return answer; };
    EXPECT_EQ(Download(link), 1);
    EXPECT_EQ(ErrorBox(), Key("ExchUserCancelError"));
    EXPECT_EQ(Peer().State().Ladder, answer == SwapButton::Yes);
    EXPECT_EQ(CountOf(SentCodes(), "0110"), 0u);
    ExpectFailedJobEnd();
  }
}

TEST_F(WorkerTest, AFailedOpenAsksForTheSettings) {
  LinkSettings wrong = link;
  wrong.LinkName = QStringLiteral("\\\\.\\PIPE\\NobodyServesThis");
  auto openQuestion = [](int answer) {
    return [answer](const QString& text) { return text == Key("xOpenPortErrorAsk") ? answer : SwapButton::Ok; };
  };

  // Cancel at the question.
  Gui().answerCritical = openQuestion(SwapButton::Cancel);
  EXPECT_EQ(Download(wrong), 1);
  EXPECT_EQ(ErrorBox(), Key("ExchUserCancelError"));
  EXPECT_EQ(Gui().settingsDialogs, 0);

  // OK, then the settings dialog cancelled.
  Gui().Clear();
  Gui().answerCritical = openQuestion(SwapButton::Ok);
  EXPECT_EQ(Download(wrong), 1);
  EXPECT_EQ(Gui().settingsDialogs, 1);
  EXPECT_EQ(ErrorBox(), Key("ExchOpenPortError"));
  EXPECT_TRUE(Peer().Requests().empty());

  // OK, then settings that reach the PLC: the open is tried again with them, and they are kept
  // in the environment.
  Gui().Clear();
  Gui().answerCritical = openQuestion(SwapButton::Ok);
  Gui().answerSettings = [&](int* type, int* station, QString* name, QString* parameter) {
    EXPECT_EQ(*name, wrong.LinkName);
    *type = link.LinkType;
    *station = 0;
    *name = link.LinkName;
    *parameter = QStringLiteral("kept");
    return true;
  };
  EXPECT_EQ(Download(wrong), 0);
  EXPECT_EQ(Gui().settingsDialogs, 1);
  EXPECT_EQ(environment.LinkName, link.LinkName);
  EXPECT_EQ(environment.LinkParameter, QStringLiteral("kept"));
  EXPECT_EQ(Peer().State().Image.left(BuiltImage().size()), BuiltImage());
}

TEST_F(WorkerTest, CancelInTheWaitBoxStopsBeforeTheNextPacket) {
  const QString writeStep = Key("xBinaryLcdWrite");
  int writeLines = 0;
  Gui().onWait = [&](const paneltest::FakeGui::WaitLine& line) { writeLines += !line.Modify && line.Text.startsWith(writeStep); };
  Gui().answerCancel = [&] { return writeLines >= 2; };
  Peer().Do("status 1");
  EXPECT_EQ(Download(link), 1);
  EXPECT_EQ(ErrorBox(), Key("ExchUserCancelError") + QStringLiteral("\r\n") + Key("xPlcLeftStopped"));
  EXPECT_EQ(CountOf(SentCodes(), "0b22"), 2u);
  EXPECT_EQ(SentCodes().back(), "0111");  // detached after the cancel
  EXPECT_EQ(Peer().State().Status, 0);
  ExpectFailedJobEnd(Key("xPlcLeftStopped"));
}

TEST_F(WorkerTest, LostRepliesAreRetriedAndThreeLossesEndTheDownload) {
  link.LinkTimeWaitReceive = 1000;
  Peer().Do("fault drop b22 1 0");
  ASSERT_EQ(Download(link), 0);
  const QString failedMark = QStringLiteral("color:red");
  EXPECT_EQ(std::count_if(Gui().record.begin(), Gui().record.end(), [&](const QString& l) { return l.contains(failedMark); }), 1);
  EXPECT_EQ(Peer().State().Image.left(BuiltImage().size()), BuiltImage());

  Gui().Clear();
  Peer().Do("reset");
  Peer().Do("fault drop b22 3 0");
  EXPECT_EQ(Download(link), 1);
  const int packets = int((BuiltImage().size() + kPackSize - 1) / kPackSize);
  EXPECT_EQ(ErrorBox(), Key("ExchTimeoutError") + QStringLiteral("\r\n") + Key("xBinaryLcdWrite") + QStringLiteral(" [1/%1]").arg(packets));
  EXPECT_EQ(CountOf(SentCodes(), "0b22"), 3u);
  ExpectFailedJobEnd();
}

TEST_F(WorkerTest, ATypeWithoutPacketSizeIsRefusedBeforeAnyTransfer) {
  LinkPlcType type = paneltest::ShippedLinkType();
  type.PackSize = 0;
  EXPECT_EQ(Download(link, type), 1);
  EXPECT_EQ(ErrorBox(), Key("ExchPackSizeError"));
  EXPECT_TRUE(Peer().Requests().empty());
  ExpectFailedJobEnd();
}

TEST_F(WorkerTest, OneDownloadAtATime) {
  bool refused = false, busy = false;
  Gui().onWait = [&](const paneltest::FakeGui::WaitLine& line) {
    if (Gui().waitEvents.size() != 1) return;
    EXPECT_EQ(line.Progress, 0);
    busy = scope->worker.isBusy();
    refused = !scope->worker.download(QByteArray(10, 'x'), link, paneltest::ShippedLinkType());
  };
  ASSERT_EQ(Download(link), 0);
  EXPECT_TRUE(busy);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(scope->worker.isBusy());
  EXPECT_EQ(scope->codes, std::vector<int>{0});
  EXPECT_EQ(Peer().State().Image.left(BuiltImage().size()), BuiltImage());
  // An empty image is no download: it must not end the worker either.
  EXPECT_FALSE(scope->worker.download(QByteArray(), link, paneltest::ShippedLinkType()));
  scope->worker.stop();
  EXPECT_TRUE(scope->worker.isFinished());
}

TEST_F(WorkerTest, TheDownloadWorksOnTheSettingsAndTypeOfItsStart) {
  GlobalEnvironment().LangSuffix = QStringLiteral("en_US");
  GlobalEnvironment().PlcName = QStringLiteral("ZR50-TLMQV81");
  GlobalCatalogue().Load(QString::fromStdString(varn_test::StageDir()));
  ASSERT_TRUE(GlobalCatalogue().Select(QStringLiteral("ZR50-TLMQV81")));
  environment.LinkType = link.LinkType;
  environment.LinkName = link.LinkName;
  // Once the download is under way the user picks another link and another type; this
  // download goes on with what it started with.
  Gui().onWait = [&](const paneltest::FakeGui::WaitLine&) {
    if (Gui().waitEvents.size() != 1) return;
    environment.LinkName = QStringLiteral("\\\\.\\PIPE\\NobodyServesThis");
    GlobalCatalogue().Select(QStringLiteral("ZR32-KPTN40"));
  };
  ASSERT_TRUE(scope->worker.download(BuiltImage()));
  EXPECT_EQ(scope->Serve(), 0);
  EXPECT_TRUE(ErrorBox().isEmpty());
  EXPECT_EQ(Peer().State().Image.left(BuiltImage().size()), BuiltImage());
}
