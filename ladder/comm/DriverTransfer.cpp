#include "comm/DriverTransfer.h"

#include <algorithm>
#include <map>
#include <optional>
#include <type_traits>

#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "comm/ProjectTransfer.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/ExchangeErrors.h"
#include "env/GuiEvents.h"
#include "env/PlcType.h"
#include "project/ImageParser.h"
#include "project/ProjectCommands.h"
#include "project/ProjectList.h"

namespace Tovra { inline namespace VarnSoft {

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

// What a page from the plug-in holds and how much of it the type has room for.
struct PageRoom {
  int64_t bytes = 0;     // the room, in bytes
  bool words = true;     // a page of words: a remainder of 1 to 3 bytes is no part of it
};

// The name of a page in the error that refuses it: its kind and, where it has one, its name.
std::u16string PageKindText(Place place) {
  switch (place) {
    case Place::PlaceGetPageData: return SayInUiLanguage(u"Data page", u"数据页", u"Página de dados");
    case Place::PlaceGetPageSystem: return SayInUiLanguage(u"System page", u"系统页", u"Página de sistema");
    case Place::PlaceGetPageProgramConst:
      return SayInUiLanguage(u"Program constants", u"程序常量", u"Constantes do programa");
    case Place::PlaceGetPageProgramArgument:
      return SayInUiLanguage(u"Program arguments", u"程序参数", u"Argumentos do programa");
    default: return SayInUiLanguage(u"Program instructions", u"程序指令", u"Instruções do programa");
  }
}

// One page from the plug-in, copied at once; nothing for a null pointer or a count below 1. A
// page longer than the type has room for is refused with "Parse Binary Error" naming it: cut at
// the room, the program would load without its end.
std::optional<std::vector<uint8_t>> GetPage(const PlcDriverLibrary& driver, Place place, int32_t number,
                                            PageRoom room, std::u16string_view name) {
  const unsigned char* data = nullptr;
  int size = 0;
  Require(driver.GetPage(place))(number, &data, &size);
  if (!data || size < 1) return std::nullopt;
  const int64_t taken = room.words ? int64_t(size) / 4 * 4 : int64_t(size);
  if (taken > std::max<int64_t>(room.bytes, 0)) {
    std::u16string detail = u"\r\n    " + PageKindText(place);
    if (!name.empty()) detail += u" " + std::u16string(name);
    detail += SizeOverRoomText(taken, room.bytes);
    throw ExceptionParseBinaryError(detail);
  }
  return std::vector<uint8_t>(data, data + taken);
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

namespace {

// The progress display of the plug-in download's hand-over: the pages of one kind share a range,
// each its part, under the texts and in the ranges of the built-in download.
class HandOverProgress {
 public:
  explicit HandOverProgress(ProgressSink* sink) : sink_(sink) {}
  // The display is cleared however the download ends.
  ~HandOverProgress() {
    if (sink_) sink_->ShowProgress(u"", 100, 100);
  }
  HandOverProgress(const HandOverProgress&) = delete;
  HandOverProgress& operator=(const HandOverProgress&) = delete;

  void Item(StepName name, ProgressRange range, size_t i, size_t n) const {
    Show(StepNameText(name), range.ItemStart(i, n));
  }
  void Show(std::u16string_view text, int32_t percent) const {
    if (sink_) sink_->ShowProgress(text, percent, 100);
  }

 private:
  ProgressSink* sink_;
};

// Every non-empty page of a map, in ascending number, under one progress range.
template <class Page>
void SetPages(const PlcDriverLibrary& driver, Place place, const std::map<int32_t, Page>& pages,
              const HandOverProgress& progress, StepName name, ProgressRange range) {
  size_t i = 0;
  for (const auto& [number, page] : pages) {
    progress.Item(name, range, i++, pages.size());
    if (page.empty()) continue;
    if constexpr (std::is_same_v<Page, ImageWords>)
      SetPage(driver, place, number, ImageWordBytes(page));
    else
      SetPage(driver, place, number, page);
  }
}

}  // namespace

bool DownloadThroughPlugin(UserPrompts& prompts, ProgressSink* progressSink) {
  try {
    const Project& project = CurrentProject();
    const PlcDriverLibrary& driver = project.Type().PlcDriverLibrary;
    const ProgramImage image = CompileImageForDownload(progressSink);
    const HandOverProgress progress(progressSink);
    Require(driver.Clear(Place::PlaceClearData))();
    SetPages(driver, Place::PlaceSetPageData, image.dataPages, progress, StepName::WriteDataPage,
             DownloadDataRange);
    Require(driver.Clear(Place::PlaceClearSystem))();
    SetPages(driver, Place::PlaceSetPageSystem, image.systemPages, progress, StepName::WriteSystemPage,
             DownloadSystemRange);
    Require(driver.Clear(Place::PlaceClearProgramConst))();
    progress.Show(StepNameText(StepName::WriteProgramConstant), DownloadConstantRange.from);
    if (!image.constantPool.empty())
      SetPage(driver, Place::PlaceSetPageProgramConst, 0, ImageWordBytes(image.constantPool));
    Require(driver.Clear(Place::PlaceClearProgramArgument))();
    SetPages(driver, Place::PlaceSetPageProgramArgument, image.argumentPages, progress,
             StepName::WriteProgramArgument, DownloadArgumentRange);
    Require(driver.Clear(Place::PlaceClearProgramInstruction))();
    SetPages(driver, Place::PlaceSetPageProgramInstruction, image.instructionPages, progress,
             StepName::WriteProgramInstruction, DownloadInstructionRange);
    SetLink(driver);
    // The plug-in moves the pages by its own means; the display waits where the built-in download
    // detaches until it is done.
    progress.Show(SayInUiLanguage(u"Download", u"下载", u"Transferir para o PLC"), DownloadPagesWritten);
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
  const PageRoom dataRoom{8 * int64_t(type.DataBlock.SizeItem)};
  for (uint32_t number : project.dataBlocks.pages.ListDefaultIds())
    if (auto bytes = GetPage(driver, Place::PlaceGetPageData, int32_t(number), dataRoom,
                             ParsedName(project.dataBlocks.pages, number)))
      image.dataPages[int32_t(number)] = ImageBytesToWords(*bytes);
  for (uint32_t number : project.systemBlock.pages.ListDefaultIds())
    if (auto bytes = GetPage(driver, Place::PlaceGetPageSystem, int32_t(number), {type.SystemBlock.SizeBinary, false},
                             ParsedName(project.systemBlock.pages, number)))
      image.systemPages[int32_t(number)] = std::move(*bytes);
  if (auto bytes = GetPage(driver, Place::PlaceGetPageProgramConst, 0, {type.ProgramBlock.SizeBinaryConst}, u""))
    image.constantPool = ImageBytesToWords(*bytes);
  const ProgramBlocks& blocks = project.programBlocks;
  // A block's parameters are among its locals, of which the table's blocks have their limit.
  const struct {
    const PouTable* table;
    int32_t locals;
  } tables[] = {{&blocks.mainTable, type.SymbolVar.SizeItemInt}, {&blocks.subroutineTable, type.SymbolVar.SizeItemSbr}};
  for (const auto& [table, locals] : tables)
    for (uint32_t number : table->ListDefaultIds()) {
      const std::u16string name = ParsedName(*table, number);
      if (auto bytes = GetPage(driver, Place::PlaceGetPageProgramArgument, int32_t(number), {4 * int64_t(locals)}, name))
        image.argumentPages[int32_t(number)] = ImageBytesToWords(*bytes);
      if (auto bytes = GetPage(driver, Place::PlaceGetPageProgramInstruction, int32_t(number),
                               {type.ProgramBlock.SizeBinaryInstruction}, name))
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
  NotifyMainFrame(GuiEventOnlineStateChanged);
  bool uploaded = false;
  RepairNotes notes;
  try {
    try {
      // The fresh project is pushed even when its type is gone, for the pop below.
      PushNewProjectForType();
      const PlcType& type = CurrentProject().Type();
      const PlcDriverLibrary& driver = type.PlcDriverLibrary;
      SetLink(driver);
      if (!Require(driver.ExcuteUserUpload())()) throw ExceptionInitUploadDataError();
      ResetProjectSections();
      const ProgramImage image = ReadPluginImage(driver, type);
      ParseImageIntoFreshProject(image, notes);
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
  NotifyMainFrame(GuiEventOnlineStateChanged);
  // What had to change to fit the image to the type, as after Open.
  if (uploaded) ShowRepairNotes(notes, prompts);
  return uploaded;
}

} }  // namespace Tovra::VarnSoft
