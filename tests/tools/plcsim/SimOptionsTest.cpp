// The simulator's command line: a PLC-type folder, overrides and the password file.
#include <regex>

#include "SimHarness.h"
#include "SimOptions.h"
#include "comm/PlcCommands.h"
#include "env/Helpers.h"
#include "support/FixtureTypes.h"
#include "support/TempDir.h"
#include "sysblock/core/PageForms.h"

using namespace Tovra;
using Bytes = std::vector<uint8_t>;
using simtest::SimFixture;

TEST(SimOptions, TypeFolderThenOverrides) {
  varn_test::TempDir dir;
  const std::string folder = varn_test::InstallFixtureType(dir.Path(), "FixStd").string();
  plcsim::SimConfig config;
  std::string error;
  ASSERT_TRUE(plcsim::ParseSimOptions({"--pack-size", "32", "--type-folder", folder, "--station", "7"}, config, error))
      << error;
  EXPECT_EQ(config.Type.Name, "FIX-STD");
  EXPECT_EQ(config.Type.PackSize, 32);  // the option changes the type's 128, wherever it stands
  EXPECT_EQ(config.Type.Support.size(), 6u);
  EXPECT_EQ(config.Type.SystemPages.size(), 10u);
  EXPECT_FALSE(config.Type.Regions.empty());
  EXPECT_EQ(config.Station, 7);
  EXPECT_EQ(config.Server.Pipes, plcsim::DefaultPipeNames());

  EXPECT_FALSE(plcsim::ParseSimOptions({"--type-folder", (dir.Path() / "missing").string()}, config, error));
  EXPECT_NE(error.find("PlcType_en_US.xml"), std::string::npos) << error;
}

TEST(SimOptions, BadValuesAreRefused) {
  const std::vector<std::vector<std::string>> rows{
      {"--station", "256"}, {"--pack-size", "0"}, {"--tcp", "70000"}, {"--pipe", "a/b"},
      {"--support", "FF00"}, {"--region", "1:6:0:10"}, {"--region", "1:0:10:10"}, {"--pipe"}, {"--what"},
      {"--can", "virtualcan"}, {"--can", ":can0"}, {"--can-request", "5"},  // identifiers need a bus
      {"--can", "socketcan:can0", "--can-reply", "0x800"}, {"--serial-link", ""}, {"--serial-baud", "0"},
      {"--serial-baud", "fast"}};
  for (const auto& args : rows) {
    plcsim::SimConfig config;
    std::string error;
    EXPECT_FALSE(plcsim::ParseSimOptions(args, config, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(SimOptions, SerialAndCanTransports) {
  plcsim::SimConfig config;
  std::string error;
  ASSERT_TRUE(plcsim::ParseSimOptions({"--serial", "--serial-baud", "115200", "--can", "virtualcan:tcp://127.0.0.1:35468/can0",
                                       "--can-request", "0x601", "--can-reply", "1409"},
                                      config, error))
      << error;
  EXPECT_TRUE(config.Server.Serial);
  EXPECT_EQ(config.Server.SerialBaud, 115200);
  ASSERT_TRUE(config.Server.Can);
  EXPECT_EQ(config.Server.Can->Plugin, "virtualcan");
  EXPECT_EQ(config.Server.Can->Device, "tcp://127.0.0.1:35468/can0");
  EXPECT_EQ(config.Server.Can->RequestId, 0x601u);
  EXPECT_EQ(config.Server.Can->ReplyId, 1409u);
  EXPECT_TRUE(config.Server.Pipes.empty());  // a transport was given
}

TEST(SimOptions, PasswordFromItsFile) {
  varn_test::TempDir dir;
  plcsim::PlcSimulator simulator;
  plcsim::SimConfig config;
  std::string error;
  const std::string file = (dir / "password").string();
  std::ofstream(file) << "密码1\r\nignored\n";
  ASSERT_TRUE(plcsim::ParseSimOptions({"--password-file", file, "--run", "--not-ladder"}, config, error));
  ASSERT_TRUE(plcsim::ApplySimConfig(config, simulator, error)) << error;
  Bytes field;
  MakePasswordField(field, u"密码1");
  const plcsim::SimState state = simulator.State();
  EXPECT_EQ(state.Password, field);
  EXPECT_EQ(state.Status, 1);
  EXPECT_FALSE(state.LadderMode);

  std::ofstream(file) << "seventeen-letters\n";
  EXPECT_FALSE(plcsim::ApplySimConfig(config, simulator, error));
  config.PasswordFile = (dir / "none").string();
  EXPECT_FALSE(plcsim::ApplySimConfig(config, simulator, error));
}

// The fixture type's support list reaches the client's refusals.
TEST_F(SimFixture, ServesTheCodesOfItsType) {
  varn_test::TempDir dir;
  plcsim::SimConfig config;
  std::string error;
  ASSERT_TRUE(plcsim::ParseSimOptions(
      {"--type-folder", varn_test::InstallFixtureType(dir.Path(), "FixStd").string()}, config, error));
  ASSERT_TRUE(plcsim::ApplySimConfig(config, simulator, error));
  UsePackSize(128);
  EXPECT_EQ(ReadPlcName(context, step), u"FIX-STD");
  EXPECT_THROW(EraseProgram(context, step), ExceptionExchError);  // 0x100 is not among its codes
}

// A fresh simulator on a shipped type holds the system-block plug-in's sample pages as its
// system pages, so that an upload gives pages the plug-in's sheet shows without complaint; its
// panel area has the type's size.
TEST_F(SimFixture, AFreshTypeHoldsThePluginsSamplePages) {
  for (const char* type : simtest::ShippedTypes) {
    SCOPED_TRACE(type);
    UseTypeFolder(simtest::ShippedTypeFolder(type));
    std::vector<int32_t> ids;
    ListSystemBlocks(context, step, ids);
    Cpupack::PageMap pages;
    for (int32_t id : ids) pages[id] = ReadSystemBlock(context, step, id);
    const Cpupack::PageMap samples = Cpupack::BuildSamplePages();
    EXPECT_EQ(pages, samples);
    Cpupack::SheetPages sheet(samples);
    sheet.Load(pages);
    EXPECT_FALSE(sheet.FirstFailure().has_value());

    std::smatch size;
    const std::string description = varn_test::ReadBytes(simtest::ShippedTypeFolder(type) + "/PlcType_en_US.xml");
    ASSERT_TRUE(std::regex_search(description, size, std::regex("SizeBinaryLcd=\"([0-9]+)\"")));
    EXPECT_EQ(State().PanelImage.size(), std::stoul(size[1]));
    EXPECT_EQ(State().PanelImage, Bytes(State().PanelImage.size(), 0xFF));
  }
}
