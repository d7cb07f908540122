#include "project/DriverTransfer.h"

#include <algorithm>
#include <optional>

#include "comm/ExchangeErrors.h"
#include "comm/OnlineState.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/GuiEvents.h"
#include "env/PlcType.h"
#include "project/ImageParser.h"
#include "project/OperationReport.h"
#include "project/ProjectList.h"

namespace Tovra {

namespace {

using Place = PlcDriverLibrary::Place;

template <class Fn>
Fn Require(Fn entry) {
  if (!entry) throw ExceptionLogicError();
  return entry;
}

void SetPage(const PlcDriverLibrary& driver, Place place, int32_t number, const std::vector<uint8_t>& bytes) {
  Require(driver.SetPage(place))(number, bytes.data(), int(bytes.size()));
}

// One page from the plug-in, copied at once and cut to the room the type has; nothing for a
// null pointer or a count below 1.
std::optional<std::vector<uint8_t>> GetPage(const PlcDriverLibrary& driver, Place place, int32_t number,
                                            int64_t room) {
  const unsigned char* data = nullptr;
  int size = 0;
  Require(driver.GetPage(place))(number, &data, &size);
  if (!data || size < 1) return std::nullopt;
  const size_t count = size_t(std::clamp<int64_t>(size, 0, std::max<int64_t>(room, 0)));
  return std::vector<uint8_t>(data, data + count);
}

void SetLink(const PlcDriverLibrary& driver) {
  const PlcConfig& config = GetEnvironment().PlcConfig;
  Require(driver.SetCommPort())(config.LinkType, config.LinkStation, config.LinkName.c_str(),
                                config.LinkParameter.c_str());
  Require(driver.SetCommPortAdvabced())(config.LinkParameterAdvanced.c_str());
}

void ShowError(UserPrompts& prompts, const ExceptionError& error) {
  if (!error.Message().empty()) prompts.ShowMessage(error.Message(), PromptIcon::Hand);
}

}  // namespace

bool DownloadThroughPlugin(UserPrompts& prompts) {
  try {
    const Project& project = CurrentProject();
    const PlcDriverLibrary& driver = project.Type().PlcDriverLibrary;
    ProgramImage image;
    {
      OperationReport report(ReportProgress, 0, 100);
      CompileProjectImage(report, image);
      if (report.ErrorCount() != 0) throw ExceptionParseBinaryError();
    }
    Require(driver.Clear(Place::PlaceClearData))();
    for (const auto& [number, words] : image.dataPages)
      if (!words.empty()) SetPage(driver, Place::PlaceSetPageData, number, ImageWordBytes(words));
    Require(driver.Clear(Place::PlaceClearSystem))();
    for (const auto& [number, bytes] : image.systemPages)
      if (!bytes.empty()) SetPage(driver, Place::PlaceSetPageSystem, number, bytes);
    Require(driver.Clear(Place::PlaceClearProgramConst))();
    if (!image.constantPool.empty())
      SetPage(driver, Place::PlaceSetPageProgramConst, 0, ImageWordBytes(image.constantPool));
    Require(driver.Clear(Place::PlaceClearProgramArgument))();
    for (const auto& [number, words] : image.argumentPages)
      if (!words.empty()) SetPage(driver, Place::PlaceSetPageProgramArgument, number, ImageWordBytes(words));
    Require(driver.Clear(Place::PlaceClearProgramInstruction))();
    for (const auto& [number, words] : image.instructionPages)
      if (!words.empty()) SetPage(driver, Place::PlaceSetPageProgramInstruction, number, ImageWordBytes(words));
    SetLink(driver);
    if (!Require(driver.ExcuteUserDownload())()) throw ExceptionInitDownloadDataError();
    return true;
  } catch (const ExceptionError& error) {
    ShowError(prompts, error);
    return false;
  }
}

ProgramImage ReadPluginImage(const PlcDriverLibrary& driver, const PlcType& type) {
  const Project& project = CurrentProject();
  ProgramImage image;
  const int64_t dataRoom = 8 * int64_t(std::max(type.DataBlock.SizeItem, 0));
  for (uint32_t number : project.dataBlocks.pages.ListDefaultIds())
    if (auto bytes = GetPage(driver, Place::PlaceGetPageData, int32_t(number), dataRoom))
      image.dataPages[int32_t(number)] = ImageBytesToWords(*bytes);
  for (uint32_t number : project.systemBlock.pages.ListDefaultIds())
    if (auto bytes = GetPage(driver, Place::PlaceGetPageSystem, int32_t(number), type.SystemBlock.SizeBinary))
      image.systemPages[int32_t(number)] = std::move(*bytes);
  if (auto bytes = GetPage(driver, Place::PlaceGetPageProgramConst, 0, type.ProgramBlock.SizeBinaryConst))
    image.constantPool = ImageBytesToWords(*bytes);
  const ProgramBlocks& blocks = project.programBlocks;
  const int64_t argumentRoom = 4 * int64_t(std::max({type.SymbolVar.SizeItemInt, type.SymbolVar.SizeItemSbr, 0}));
  for (const PouTable* table : {&blocks.mainTable, &blocks.subroutineTable})
    for (uint32_t number : table->ListDefaultIds()) {
      if (auto bytes = GetPage(driver, Place::PlaceGetPageProgramArgument, int32_t(number), argumentRoom))
        image.argumentPages[int32_t(number)] = ImageBytesToWords(*bytes);
      if (auto bytes = GetPage(driver, Place::PlaceGetPageProgramInstruction, int32_t(number),
                               type.ProgramBlock.SizeBinaryInstruction))
        image.instructionPages[int32_t(number)] = ImageBytesToWords(*bytes);
    }
  return image;
}

bool UploadThroughPlugin(UserPrompts& prompts) {
  Environment& env = GetEnvironment();
  try {
    // The upload runs on the GUI thread, which never waits for the link: a worker holding it may
    // be waiting for the GUI.
    EnterCommandLock(LockWait::Try);
  } catch (const ExceptionError& error) {
    ShowError(prompts, error);
    return false;
  }
  NotifyMainFrame(GuiEventStateChanged);
  bool uploaded = false;
  try {
    try {
      // The fresh project is pushed even when its type is gone, for the pop below.
      PushNewProjectForType();
      Project& project = CurrentProject();
      const PlcType& type = project.Type();
      const PlcDriverLibrary& driver = type.PlcDriverLibrary;
      SetLink(driver);
      if (!Require(driver.ExcuteUserUpload())()) throw ExceptionInitUploadDataError();
      ResetProjectSections();
      const ProgramImage image = ReadPluginImage(driver, type);
      {
        OperationReport report(0, 0, 100);
        RepairNotes notes;
        ParseProjectImage(report, image, notes);
        if (report.ErrorCount() != 0) throw ExceptionParseBinaryError();
      }
      project.symbolTables.CreateDefaultTables();
      project.statusCharts.CreateInitialCharts();
    } catch (...) {
      PopNewProject();
      throw;
    }
    DropPreviousProjects();
    env.ProjectPath.clear();
    env.ProjectModified = true;
    NotifyMainFrame(GuiEventProjectLoaded);
    uploaded = true;
  } catch (const ExceptionError& error) {
    ShowError(prompts, error);
  } catch (...) {
    LeaveCommandLock();
    throw;
  }
  try {
    LeaveCommandLock();
  } catch (const ExceptionError& error) {
    ShowError(prompts, error);
  }
  NotifyMainFrame(GuiEventStateChanged);
  return uploaded;
}

}  // namespace Tovra
