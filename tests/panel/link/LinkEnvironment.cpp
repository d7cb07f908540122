// The test program's shared set-up: an application (the swapper needs a GUI thread), private
// pipe and CAN bus folders, the simulator on every transport, and the GUI
// stand-in.
#include <QCoreApplication>
#include <memory>

#include "LinkSupport.h"
#include "ladder/comm/LinkTestSupport.h"
#include "lib/PlcTypeEntry.h"
#include "link/MessageSwapper.h"
#include "panel/model/ImageTestSupport.h"
#include "support/TestPaths.h"

namespace paneltest {

namespace {

struct Globals {
  std::unique_ptr<SimPeer> peer;
  std::unique_ptr<FakeGui> gui;
  uint16_t canPort = 0;
};

Globals& Shared() {
  static Globals globals;
  return globals;
}

class LinkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    linktest::UsePrivatePipeFolder();
    // The application comes before any CAN channel: the bus layer then serves its devices from
    // a thread of this application instead of making one of its own.
    static int argc = 1;
    static char name[] = "test_panel_link";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    Shared().canPort = linktest::UsePrivateCanBus();
    Shared().gui = std::make_unique<FakeGui>();
    Shared().peer = std::make_unique<SimPeer>(std::vector<std::string>{
        "--type-folder", varn_test::StageDir() + "/Kvel/ZR50-TLMQV81", "--pipe", kSimPipe, "--tcp", "0", "--serial", "--can",
        "virtualcan:tcp://127.0.0.1:" + std::to_string(Shared().canPort) + "/can0"});
    ASSERT_TRUE(Shared().peer->Ready());
  }
  void TearDown() override {
    Shared().peer.reset();
    Shared().gui.reset();
  }
};

[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new LinkEnvironment);

}  // namespace

SimPeer& Peer() { return *Shared().peer; }
uint16_t CanBusPort() { return Shared().canPort; }
FakeGui& Gui() { return *Shared().gui; }

void UseGlobalGui() { Tovra::SetGlobalMainWidget(&Gui()); }

Tovra::LinkPlcType ShippedLinkType() {
  static const Tovra::LinkPlcType type = Tovra::LinkPlcType::From(modeltest::ShippedEntry().get());
  return type;
}

}  // namespace paneltest
