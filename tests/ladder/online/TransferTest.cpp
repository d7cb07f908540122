// Download and Upload against the simulator: what goes into the PLC comes back as the same
// program image, the frames are those of the Save Binary file apart from the commands that only a
// live PLC answers, and every refusal, question and lost reply ends where the user expects.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "OnlineFixture.h"
#include "comm/PlcCommands.h"
#include "comm/PlcWorkers.h"
#include "comm/ProjectTransfer.h"
#include "env/Constant.h"
#include "env/LadMetrics.h"
#include "model/OperationReport.h"
#include "model/PouConversion.h"
#include "model/StlText.h"
#include "project/ProgramImage.h"
#include "project/ProjectList.h"
#include "project/SaveBinary.h"

namespace {

using namespace Tovra;
using onlinetest::OnlineTest;
using onlinetest::PasswordField;

constexpr const char16_t* kMain =
    u"LD I0.0\nA V0.1\n= Q0.0\nNETWORK\nLD SM0.0\nMOVW 16#03E8, VW10\nNETWORK\nLD I0.1\nSBR0\n";
constexpr const char16_t* kSubroutine = u"LD SM0.0\nMOVW VW10, VW12\n";

// The current project's image; the compiler's messages are shown when it fails.
ProgramImage CompileCurrent() {
  ProgramImage image;
  onlinetest::RecordingProgress messages;
  OperationReport report(ReportMessages, 0, 100, &messages);
  CompileProjectImage(report, image);
  std::string listed;
  for (const std::u16string& line : messages.Lines()) listed += plat::Utf16ToUtf8(line) + "\n";
  EXPECT_EQ(report.ErrorCount(), 0) << listed;
  report.End();
  return image;
}

// The hex text of a frame as the simulator logs a request, the attach's password field masked.
// The simulator's log keeps no secret: from the attach's password and from the password of the
// system block's password page (page 4, after its level byte) on, a frame is masked.
std::string RequestLine(const std::vector<uint8_t>& frame) {
  const uint16_t code = frame.size() >= 6 && frame[1] == PlcFunctionPacket ? ReadBe16(frame.data() + 4) : 0;
  const size_t data = PlcFrameHeaderSize + PlcPacketHeaderSize;
  const size_t maskFrom = code == PackCode::Attach                 ? data
                          : code == PackCode::WriteSystemBlock + 4 ? data + 1
                                                                   : frame.size();
  std::string line = "<- ";
  for (size_t i = 0; i < frame.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", frame[i]);
    if (i) line += ' ';
    line += i >= maskFrom ? "**" : byte;
  }
  return line;
}

// The frames of the Save Binary records: a length byte, then a frame as long as its own length
// field says.
std::vector<std::string> SaveBinaryRequests(const std::vector<uint8_t>& records) {
  std::vector<std::string> lines;
  for (size_t at = 0; at + 1 + PlcFrameHeaderSize <= records.size();) {
    const size_t length = ReadBe16(&records[at + 3]) + 6;
    lines.push_back(RequestLine({records.begin() + long(at + 1), records.begin() + long(at + 1 + length)}));
    at += 1 + length;
  }
  return lines;
}

uint16_t PackCodeOf(const std::string& requestLine) {
  return uint16_t(std::stoul(requestLine.substr(15, 2) + requestLine.substr(18, 2), nullptr, 16));
}

class TransferTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    Environment& env = GetEnvironment();
    env.PlcConfig.LinkTimeWaitReceive = 1000;  // lost replies are waited for this long
    env.ProjectPath = u"/somewhere/project.vsp";
    env.ProjectModified = false;
    FillProject();
  }
  void TearDown() override {
    GetEnvironment().ProjectPath.clear();
    OnlineTest::TearDown();
  }

  // Data rows, a program of three networks and a subroutine, in the STL view.
  void FillProject() {
    Project& project = TheProject();
    project.dataBlocks.SetRowType(0, 0, DataTypeWord);
    project.dataBlocks.SetRowAddress(0, 0, u"VW100");
    project.dataBlocks.SetRowValue(0, 0, u"1000");
    project.dataBlocks.SetRowType(0, 1, DataTypeDint);
    project.dataBlocks.SetRowAddress(0, 1, u"VD104");
    project.dataBlocks.SetRowValue(0, 1, u"-7");
    OperationReport quiet(0, 0, 100);
    ConvertAllPous(quiet, project.programBlocks, FormStl);
    SetStl(0, kMain);
    SetStl(0x10000, kSubroutine);
  }
  void SetStl(uint32_t block, const std::u16string& text) {
    Pou& pou = FindPou(block, TheProject().programBlocks);
    pou.history.ReplaceNetworks(ReadStlProgramText(text, u"\n", pou.state, TheProject()));
  }

  void Download() {
    ASSERT_TRUE(StartDownload());
    JoinWorkers();
  }
  void Upload() {
    ASSERT_TRUE(StartUpload());
    JoinWorkers();
  }
  std::vector<std::string> RequestLog() const {
    std::vector<std::string> lines;
    for (const std::string& line : simulator.FrameLog())
      if (line.rfind("<- ", 0) == 0) lines.push_back(line);
    return lines;
  }
  // What the PLC holds is the image: every page as its bytes, blocks by their block codes.
  void ExpectPlcHolds(const ProgramImage& image) {
    const plcsim::SimState s = State();
    std::map<int, std::vector<uint8_t>> data;
    for (const auto& [number, words] : image.dataPages) data[number] = ImageWordBytes(words);
    EXPECT_EQ(s.DataPages, data);
    for (const auto& [number, bytes] : image.systemPages) EXPECT_EQ(s.SystemPages.at(number), bytes) << number;
    EXPECT_EQ(s.ConstantPool, ImageWordBytes(image.constantPool));
    std::map<uint8_t, plcsim::SimBlock> blocks;
    for (const auto& [block, words] : image.argumentPages) blocks[BlockCodeFromId(block)].Part1 = ImageWordBytes(words);
    for (const auto& [block, words] : image.instructionPages) blocks[BlockCodeFromId(block)].Part2 = ImageWordBytes(words);
    EXPECT_EQ(s.Blocks, blocks);
  }
  std::vector<std::u16string> Messages() { return prompts.MessageTexts(); }
};

// Download, then Upload into a new project: the project that comes back (STL, without symbols
// or comments) compiles into the same image; on the way out the PLC received the Save Binary
// file's frames, but for the probe, the name, the status and the list of system pages, which
// only a live PLC answers, and the stop, which goes only to a running PLC.
TEST_F(TransferTest, DownloadThenUploadGivesBackTheSameImage) {
  const struct {
    const char* label;
    bool tcp;
    bool running;
  } links[] = {{"pipe, PLC stopped", false, false}, {"tcp, PLC running", true, true}};
  for (const auto& link : links) {
    SCOPED_TRACE(link.label);
    if (link.tcp) UseTcpLink();
    simulator.Update([&](plcsim::SimState& s) { s.Status = link.running ? 1 : 0; });
    simulator.ClearFrameLog();
    const Project* before = &TheProject();
    const ProgramImage image = CompileCurrent();
    Download();
    EXPECT_TRUE(Messages().empty()) << plat::Utf16ToUtf8(Messages().empty() ? u"" : Messages().back());
    ExpectPlcHolds(image);
    EXPECT_EQ(State().LastPowerUpMode, std::nullopt);  // Yes: run and initialise
    EXPECT_FALSE(State().Attached);

    std::vector<std::string> expected =
        SaveBinaryRequests(EncodeDownloadRecords(image, 0, TheProject().Type().Communication.ExchPackSize));
    if (!link.running) std::erase_if(expected, [](const std::string& l) { return PackCodeOf(l) == PackCode::WriteStatus; });
    std::vector<std::string> sent = RequestLog();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "<- 00 40 00 40");  // the mode probe
    sent.erase(sent.begin());
    std::erase_if(sent, [](const std::string& l) {
      const uint16_t code = PackCodeOf(l);
      return code == PackCode::ReadPlcName || code == PackCode::ReadStatus || code == PackCode::ListSystemBlocks;
    });
    EXPECT_EQ(sent, expected);

    events.Clear();
    Upload();
    EXPECT_TRUE(Messages().empty());
    EXPECT_NE(&TheProject(), before);
    EXPECT_EQ(GetEnvironment().ProjectList.size(), 1u);
    EXPECT_EQ(TheProject().programBlocks.viewMode, FormStl);
    EXPECT_TRUE(GetEnvironment().ProjectPath.empty());
    EXPECT_TRUE(GetEnvironment().ProjectModified);
    EXPECT_EQ(events.EventNumbers(), (std::vector<int32_t>{GuiEventOnlineStateChanged, GuiEventProjectLoaded,
                                                           GuiEventOnlineStateChanged}));
    EXPECT_EQ(CompileCurrent(), image);
    EXPECT_EQ(CurrentOnlineState(), StateOffline);
  }
}

// A PLC that lists only some system pages as accepted gets only those; the others are left out,
// not refused by the PLC half-way.
TEST_F(TransferTest, OnlyTheSystemPagesThePlcAcceptsAreWritten) {
  const ProgramImage image = CompileCurrent();
  ASSERT_GE(image.systemPages.size(), 3u);
  std::vector<int> accepted;
  for (const auto& [number, bytes] : image.systemPages)
    if (accepted.size() < 2 && number != image.systemPages.begin()->first) accepted.push_back(number);
  simulator.Update([&](plcsim::SimState& s) {
    s.Type.SystemPages = accepted;
    plcsim::ResetForType(s);
  });
  Download();
  EXPECT_EQ(Messages(), std::vector<std::u16string>{});
  std::map<int, std::vector<uint8_t>> written;
  for (int number : accepted) written[number] = image.systemPages.at(number);
  EXPECT_EQ(State().SystemPages, written);
  EXPECT_EQ(State().Erases, 1u);
}

// Download rows of the questions and refusals on the way: what the user sees, and whether the
// PLC was erased and left detached.
TEST_F(TransferTest, RefusalsAndQuestionsStopTheDownloadBeforeTheErase) {
  const struct {
    const char* label;
    std::function<void(plcsim::SimState&)> plc;
    const char16_t* password;  // the password dialog's answer; empty: Cancel
    bool stopAnswer;
    std::u16string message;
    bool erased;
    uint16_t lastRequest;
  } rows[] = {
      {"right password", [](plcsim::SimState& s) { s.Password = PasswordField(u"秘密1"); }, u"秘密1", true, u"", true,
       PackCode::PowerUpReset},
      {"wrong password", [](plcsim::SimState& s) { s.Password = PasswordField(u"秘密1"); }, u"guess", true,
       u"Receive Data Code Error\r\n    Attach PLC (1/1)", false, PackCode::Attach},
      {"password cancelled", [](plcsim::SimState& s) { s.Password = PasswordField(u"秘密1"); }, u"", true,
       u"Operation Canceled", false, PackCode::Attach},
      {"another PLC type", [](plcsim::SimState& s) { s.Type.Name = "ZR32-KPTN40"; }, u"", true, u"PLC Type Error",
       false, PackCode::Detach},
      {"running, not stopped", [](plcsim::SimState& s) { s.Status = 1; }, u"", false, u"Operation Canceled", false,
       PackCode::Detach},
  };
  const plcsim::SimPlcType type = State().Type;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    simulator.Update([&](plcsim::SimState& s) {
      s = plcsim::SimState();
      s.Type = type;
      plcsim::ResetForType(s);
      row.plc(s);
    });
    simulator.ClearFrameLog();
    prompts.SetPassword(row.password);
    prompts.yes = row.stopAnswer;
    Download();
    EXPECT_EQ(Messages(), row.message.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{row.message});
    prompts.ClearMessages();
    EXPECT_EQ(State().Erases, row.erased ? 1u : 0u);
    EXPECT_FALSE(State().Attached);
    EXPECT_EQ(PackCodeOf(RequestLog().back()), row.lastRequest);
    EXPECT_EQ(CurrentOnlineState(), StateOffline);
    EXPECT_FALSE(GetEnvironment().CommPort.IsOpen());
  }
}

// The answer to the last question chooses the power-up reset's byte: Yes none (run and
// initialise), No 1 (run), Cancel 0 (do not run); the reset goes out after the detach.
TEST_F(TransferTest, TheFinalAnswerChoosesThePowerUpReset) {
  const struct {
    PromptAnswer answer;
    std::optional<uint8_t> mode;
    uint8_t status;
  } rows[] = {{PromptAnswer::Yes, std::nullopt, 1}, {PromptAnswer::No, 1, 1}, {PromptAnswer::Cancel, 0, 0}};
  for (const auto& row : rows) {
    prompts.finalAnswer = row.answer;
    simulator.ClearFrameLog();
    Download();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(State().LastPowerUpMode, row.mode);
    EXPECT_EQ(State().Status, row.status);
    const std::vector<std::string> sent = RequestLog();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(PackCodeOf(sent[sent.size() - 2]), PackCode::Detach);
    EXPECT_EQ(PackCodeOf(sent.back()), PackCode::PowerUpReset);
  }
}

TEST_F(TransferTest, CompileErrorsSendNothing) {
  SetStl(0, u"LD I0.0\nMOVW VW0\n");  // one operand short
  Download();
  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"Parse Binary Error"});
  EXPECT_TRUE(simulator.FrameLog().empty());
  EXPECT_FALSE(GetEnvironment().CommPort.IsOpen());
  EXPECT_EQ(CurrentOnlineState(), StateOffline);
}

// Lost replies: two of one packet are retried and the download completes as without them; a
// third fails the download with the step and packet, and the PLC is not left attached.
TEST_F(TransferTest, LostRepliesAreRetriedAndTheThirdEndsTheDownload) {
  const ProgramImage image = CompileCurrent();
  const uint16_t dataPage = PackCode::WriteDataBlock | uint16_t(image.dataPages.begin()->first);
  simulator.InjectFault(plcsim::Fault{plcsim::FaultKind::DropReply, dataPage, 2, 0});
  Download();
  EXPECT_TRUE(Messages().empty());
  ExpectPlcHolds(image);
  EXPECT_EQ(progress.Lines().size(), 2u);  // a retry line for each lost reply
  EXPECT_EQ(State().Erases, 1u);

  simulator.Update([](plcsim::SimState& s) { s.DataPages.clear(); });
  simulator.InjectFault(plcsim::Fault{plcsim::FaultKind::DropReply, dataPage, 3, 0});
  Download();
  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"Timeout Waiting COM Port\r\n    Write Data Page (1/1)"});
  EXPECT_FALSE(State().Attached);
  EXPECT_EQ(PackCodeOf(RequestLog().back()), PackCode::Detach);
  EXPECT_EQ(CurrentOnlineState(), StateOffline);
}

// Stands in for the windows during an upload: at every progress message and event (when a
// window could paint) the project list, the configured type and the ladder metrics must be
// those of the project the user had, until the new project is made current in a call on the GUI
// thread; the windows must hear that the project was replaced within that call, before they
// could paint again.
class PaintingWindow : public GuiEventReceiver, public ProgressSink {
 public:
  PaintingWindow() : previous_(CurrentGuiEventReceiver()) {
    SetGuiEventReceiver(this);
    Remember();
  }
  ~PaintingWindow() override { SetGuiEventReceiver(previous_); }

  void OnGuiEvent(int32_t event, GuiDatum datum) override {
    std::lock_guard lock(mutex_);
    if (event == GuiEventProjectLoaded) {
      loadedInsideCall_ = insideCall_;
      Remember();  // the windows read the new project from here on
      return;
    }
    Check();
    if (event == GuiEventCallOnGuiThread) {
      insideCall_ = true;
      reinterpret_cast<GuiThreadCall*>(datum)->Run();
      insideCall_ = false;
      Check();
    }
  }
  void ShowProgress(std::u16string_view, int, int) override {
    std::lock_guard lock(mutex_);
    Check();
  }
  void AppendOutputLine(std::u16string_view) override {}
  bool ChangedOutsideCalls() {
    std::lock_guard lock(mutex_);
    return changed_;
  }
  bool LoadedInsideCall() {
    std::lock_guard lock(mutex_);
    return loadedInsideCall_;
  }

 private:
  struct Seen {
    const Project* project;
    size_t projects;
    std::u16string plcName;
    LadMetrics metrics;
  };
  Seen Now() const {
    const Environment& env = GetEnvironment();
    return {&env.ProjectList.back(), env.ProjectList.size(), env.PlcConfig.PlcName, GetLadMetrics()};
  }
  void Remember() { seen_ = Now(); }
  void Check() {
    const Seen now = Now();
    if (now.project != seen_.project || now.projects != seen_.projects || now.plcName != seen_.plcName ||
        std::memcmp(&now.metrics, &seen_.metrics, sizeof now.metrics) != 0)
      changed_ = true;
  }
  GuiEventReceiver* previous_;
  std::recursive_mutex mutex_;  // the call on the GUI thread sends its event from inside
  Seen seen_{};
  bool changed_ = false;
  bool insideCall_ = false;
  bool loadedInsideCall_ = false;
};

// An upload from a PLC of another installed type builds a project of that type apart and makes
// it current on the GUI thread; only then do the configured type and the ladder metrics follow.
TEST_F(TransferTest, AnUploadOfAnotherTypeIsBuiltApartAndSwitchesTheType) {
  // The FX PLC holds a program of its own.
  Tovra::Project& fx = varn_test::NewShippedProject("ZR32-KPTN40");
  SetStl(0, u"LD X0\nOUT Y0\n");
  const ProgramImage image = CompileCurrent();
  simulator.Update([&](plcsim::SimState& s) {
    s.Type = plcsim::SimPlcTypeFrom(*fx.plcType);
    plcsim::ResetForType(s);
  });
  Download();
  ASSERT_TRUE(Messages().empty());
  const plcsim::SimState fxPlc = State();
  UseType("ZR50-TLMQV81");  // the user's project is of the standard type again; the PLC keeps its program
  simulator.Update([&](plcsim::SimState& s) { s = fxPlc; });
  FillProject();
  const Project* before = &TheProject();

  PaintingWindow window;
  InstallOnlineServices({&window, &prompts, &clock});
  Upload();
  EXPECT_EQ(Messages(), std::vector<std::u16string>{});
  EXPECT_FALSE(window.ChangedOutsideCalls());
  EXPECT_TRUE(window.LoadedInsideCall());
  EXPECT_NE(&TheProject(), before);
  EXPECT_EQ(TheProject().Type().Name, u"ZR32-KPTN40");
  EXPECT_EQ(GetEnvironment().PlcConfig.PlcName, u"ZR32-KPTN40");
  EXPECT_EQ(CompileCurrent(), image);
}

// What the repair after loading cuts from the uploaded program is shown once the project is
// current, as after Open: a block of 12 networks read by a type that allows 8 keeps 8 and says so,
// in the output pane and a message.
TEST_F(TransferTest, AnUploadShowsWhatTheRepairCut) {
  std::u16string program;
  for (int n = 0; n < 12; ++n) program += std::u16string(n ? u"NETWORK\n" : u"") + u"LD I0.0\n= Q0.0\n";
  SetStl(0, program);
  ASSERT_EQ(FindPou(0, TheProject().programBlocks).NetworkCount(), 12);
  Download();
  ASSERT_TRUE(Messages().empty());

  PlcType& type = const_cast<PlcType&>(TheProject().Type());
  const auto saved = type.ProgramBlock;
  type.ProgramBlock.SizeItemInt = 8;
  events.Clear();
  Upload();
  type.ProgramBlock = saved;
  EXPECT_EQ(FindPou(0, TheProject().programBlocks).NetworkCount(), 8);
  const std::u16string note = u"MAIN (INT0): 4 of 12 networks beyond the limit were removed";
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find(note), std::u16string::npos) << plat::Utf16ToUtf8(Messages()[0]);
  std::vector<std::u16string> lines;
  bool loaded = false;
  for (const auto& e : events.Events()) {
    if (e.Event == GuiEventProjectLoaded) loaded = true;
    if (e.Event == GuiEventOutputLines && loaded) lines.insert(lines.end(), e.Lines.begin(), e.Lines.end());
  }
  EXPECT_EQ(lines, (std::vector<std::u16string>{
                       u"Parts of the project did not fit the PLC type or the project file and were changed:", u"    " + note}));
}

// A failed upload leaves the user's project, the configured type and the ladder metrics as they
// were, also when the PLC is of another installed type.
TEST_F(TransferTest, AFailedUploadChangesNothing) {
  varn_test::NewShippedProject("ZR32-KPTN40");  // installs the FX type
  UseType("ZR50-TLMQV81");
  FillProject();
  plcsim::SimPlcType fxType;
  for (const PlcType& type : GetEnvironment().PlcTypes)
    if (type.Name == u"ZR32-KPTN40") fxType = plcsim::SimPlcTypeFrom(type);
  const std::vector<uint8_t> garbage = {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04};
  const struct {
    const char* label;
    std::function<void(plcsim::SimState&)> plc;
    std::u16string message;
  } rows[] = {
      {"type not installed", [](plcsim::SimState& s) { s.Type.Name = "ZR99-NONE"; }, u"PLC Type Error"},
      {"image does not parse", [&](plcsim::SimState& s) { s.Blocks[0].Part2 = garbage; }, u"Parse Binary Error"},
      {"another type, image does not parse",
       [&](plcsim::SimState& s) {
         s.Type = fxType;
         s.Blocks[0].Part2 = garbage;
       },
       u"Parse Binary Error"},
  };
  const plcsim::SimState fresh = State();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    simulator.Update([&](plcsim::SimState& s) {
      s = fresh;
      row.plc(s);
    });
    const Project* before = &TheProject();
    const std::u16string configured = GetEnvironment().PlcConfig.PlcName;
    const LadMetrics metrics = GetLadMetrics();
    Upload();
    EXPECT_EQ(Messages(), std::vector<std::u16string>{row.message});
    prompts.ClearMessages();
    EXPECT_EQ(&TheProject(), before);
    EXPECT_EQ(GetEnvironment().ProjectList.size(), 1u);
    EXPECT_EQ(GetEnvironment().PlcConfig.PlcName, configured);
    EXPECT_EQ(std::memcmp(&GetLadMetrics(), &metrics, sizeof metrics), 0);
    EXPECT_EQ(GetEnvironment().ProjectPath, u"/somewhere/project.vsp");
    EXPECT_FALSE(GetEnvironment().ProjectModified);
    EXPECT_FALSE(State().Attached);
  }
}

// A PLC that never received a program lists no blocks: the project that comes back has the
// type's first blocks with empty statement networks, which the STL view shows empty (not as
// networks it cannot show).
TEST_F(TransferTest, AnUploadOfAnEmptyPlcGivesEmptyNetworks) {
  ASSERT_TRUE(State().Blocks.empty());
  Upload();
  EXPECT_TRUE(Messages().empty());
  const ProgramBlocks& blocks = TheProject().programBlocks;
  EXPECT_EQ(blocks.viewMode, FormStl);
  EXPECT_EQ(ListPouNumbers(blocks), (std::vector<uint32_t>{0, 0x10000}));
  for (uint32_t number : ListPouNumbers(blocks)) {
    SCOPED_TRACE(number);
    const Pou& pou = FindPou(number, blocks);
    EXPECT_GT(pou.NetworkCount(), 0);
    for (const Network& network : pou.history.networks) {
      EXPECT_EQ(FormViewKey(network.form, pou.state.viewForm), KeyStlInStl);
      EXPECT_TRUE(network.stlLines.empty());
    }
  }
}

TEST_F(TransferTest, NothingStartsUnlessOffline) {
  GoOnline();
  EXPECT_FALSE(StartDownload());
  EXPECT_FALSE(StartUpload());
  GoOffline();
  EXPECT_TRUE(Requests(PackCode::EraseProgram).empty());
}

}  // namespace
