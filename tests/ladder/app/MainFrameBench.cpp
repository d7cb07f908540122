// What the windows add to the work they show: VarnSoft started as a user starts it (offscreen, in
// a program folder of its own with a copy of a shipped PLC type whose limits are raised so that
// a block holds 65,536 networks (a larger program goes on into the next blocks) and a symbol
// table 20,000 rows), its commands run through the
// main frame, and in the same run the same work done by the core alone.
//
// Counters: window_ms and work_ms are the mean wall times of one command through the frame and
// of its work alone, ratio their quotient; window_cpu_ms, work_cpu_ms and cpu_ratio the same in
// processor time of the whole process (every thread), which a loaded machine does not stretch;
// window_faults and work_faults the page faults of one run (a fresh page costs tens of
// microseconds on some machines, so a heap that gave its pages back makes the next command pay).
// The frame's command and the work alone take turns at going first, so each runs as often right
// after the other as right after itself, in the same heap state.
// The memory figures are the resident set of the process read from /proc/self/statm, and its
// peak from /proc/self/status (reset before the command measured), in MiB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "app/MainFrame.h"
#include "app/ProjectFiles.h"
#include "app/QtWorkerUi.h"
#include "app/VarnSoftApp.h"
#include "comm/OnlineServices.h"
#include "comm/PlcWorkers.h"
#include "editor/BlockEditor.h"
#include "env/Environment.h"
#include "env/GuiEvents.h"
#include "env/PlcType.h"
#include "model/CrossReferenceTable.h"
#include "model/OperationReport.h"
#include "model/Pou.h"
#include "model/PouConversion.h"
#include "model/Project.h"
#include "model/StlText.h"
#include "platform/os/FreeMemory.h"
#include "platform/os/ProgramFolder.h"
#include "platform/threads/Threads.h"
#include "project/ProgramImage.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "support/FileDialogUser.h"
#include "support/ForeignBytes.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "views/FindReplaceDialog.h"
#include "views/GridTabHost.h"
#include "views/OutputPane.h"
#include "views/ProgramEditorFrame.h"
#include "views/ProgramEditorView.h"
#include "views/SymbolTableViews.h"

using namespace Tovra;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kType = "ZR50-TLMQV81";

// Prompts of the core commands run alone: no question is asked in these runs.
class NoPrompts : public UserPrompts {
 public:
  bool AskYesNo(std::u16string_view, PromptIcon) override { return false; }
  void ShowMessage(std::u16string_view, PromptIcon) override {}
  bool AskPlcPassword(std::u16string&) override { return false; }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Processor time of the process, every thread, in seconds.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Page faults of the process so far, minor and major.
double PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_minflt) + double(usage.ru_majflt);
}

// Wall and processor time and page faults of one run.
struct Cost {
  double wall = 0;
  double cpu = 0;
  double faults = 0;
  Cost& operator+=(const Cost& other) {
    wall += other.wall;
    cpu += other.cpu;
    faults += other.faults;
    return *this;
  }
};

template <class Work>
Cost CostOf(Work&& work) {
  const double faults = PageFaults();
  const double cpu = ProcessCpuSeconds();
  const auto start = Clock::now();
  work();
  return {Seconds(Clock::now() - start), ProcessCpuSeconds() - cpu, PageFaults() - faults};
}

// The resident set of the process in MiB.
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Starts a new peak of the resident set (the kernel's high-water mark).
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The peak resident set since the last reset, in MiB.
double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// The most networks of one block a type file may give (the reader's bound of table rows).
constexpr long kMaxNetworks = 0x10000;

// A program text cut before every `most`-th "NETWORK".
std::vector<std::u16string> SplitNetworks(const std::u16string& text, size_t most) {
  std::vector<std::u16string> parts;
  size_t start = 0, count = 0;
  for (size_t at = text.find(u"NETWORK"); at != std::u16string::npos; at = text.find(u"NETWORK", at + 1)) {
    if (count++ % most != 0 || at == 0) continue;
    parts.push_back(text.substr(start, at - start));
    start = at;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Sets an attribute of the first element of that name in an XML text.
void RaiseAttribute(std::string& xml, const std::string& element, const std::string& attribute, long value) {
  const size_t start = xml.find("<" + element + " ");
  if (start == std::string::npos) return;
  const size_t end = xml.find('>', start);
  const std::string tag = xml.substr(start, end - start);
  const std::regex pattern(" " + attribute + "=\"[0-9]+\"");
  const std::string raised = std::regex_replace(tag, pattern, " " + attribute + "=\"" + std::to_string(value) + "\"");
  xml.replace(start, end - start, raised);
}

// Waits in the event loop until no worker of the last command is left, then lets the windows
// take what the worker's end sent them.
void WaitForWorkers(MainFrame& frame) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!frame.CommandStarting()) loop.quit();
  });
  poll.start(1);
  loop.exec();
  QCoreApplication::processEvents();
}

// The program with its own folder, the raised type copy and the real project commands.
class Program {
 public:
  Program() {
    fs::create_directories(dir_.Path() / "runtime");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir_.Path() / "runtime").string()));
    plat::SetProgramFolder(dir_.Path().string());
    plat::SetUserConfigFolder((dir_.Path() / "user" / "varn").string());
    const fs::path typeDir = dir_.Path() / "Kvel" / kType;
    fs::create_directories(typeDir);
    fs::copy(fs::path(varn_test::StageDir()) / "Kvel" / kType, typeDir, fs::copy_options::recursive);
    for (const char* language : {"en_US", "zh_CN", "pt_BR"}) {
      const fs::path file = typeDir / (std::string("PlcType_") + language + ".xml");
      std::stringstream text;
      text << std::ifstream(file, std::ios::binary).rdbuf();
      std::string xml = text.str();
      RaiseAttribute(xml, "ProgramBlock", "SizeItemInt", kMaxNetworks);
      RaiseAttribute(xml, "ProgramBlock", "SizeItemSbr", kMaxNetworks);
      RaiseAttribute(xml, "ProgramBlock", "SizeBinaryConst", 1 << 24);
      RaiseAttribute(xml, "ProgramBlock", "SizeBinaryInstruction", 1 << 28);
      RaiseAttribute(xml, "SymbolVar", "SizeItemUser", 40000);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << xml;
    }
    Environment& env = GetEnvironment();
    PlcConfig config;
    config.Lang = 1;
    config.PlcName = std::u16string(kType, kType + std::strlen(kType));
    config.Write(Environment::ConfigPath());
    files_ = std::make_unique<CoreProjectFiles>(prompts_);
    app_ = std::make_unique<VarnSoftApp>(env, *files_);
    app_->StartDelay = std::chrono::milliseconds(0);
    app_->TestPipeWait = std::chrono::milliseconds(0);
    if (!app_->InitInstance({"varnsoft"})) throw std::runtime_error("start-up failed");
    QCoreApplication::processEvents();
  }
  ~Program() {
    plat::JoinAllThreads([] { QCoreApplication::processEvents(); });
    GetEnvironment().ProjectModified = false;
    Frame().close();
    app_->ExitInstance(0);
    app_.reset();
    plat::SetProgramFolder("");
    plat::SetUserConfigFolder("");
  }

  MainFrame& Frame() const { return *app_->Frame(); }
  const varn_test::TempDir& Dir() const { return dir_; }
  ProjectFiles& Files() { return *files_; }

  // A new project whose main block holds n LAD networks (each a contact pair, a word move of one
  // of 500 constants and a coil), written as STL and converted, as the program converts them.
  void NewProject(int64_t networks) {
    GetEnvironment().ProjectModified = false;
    Frame().RunCommand(20101);
    Project& project = CurrentProject();
    OperationReport quiet(0, 0, 100);
    ConvertAllPous(quiet, project.programBlocks, FormStl);
    std::u16string text;
    for (int64_t i = 0; i < networks; ++i) {
      const std::string network = "NETWORK\nLD I0." + std::to_string(i % 8) + "\nA V1." + std::to_string(i % 8) +
                                  "\nMOVW " + std::to_string(i % 500) + ", VW" + std::to_string(2 * (i % 100)) +
                                  "\n= Q0." + std::to_string(i % 8) + "\n";
      text.append(network.begin(), network.end());
    }
    // A type allows at most kMaxNetworks networks a block: more go on into the next blocks.
    const std::vector<std::u16string> parts = SplitNetworks(text, kMaxNetworks);
    const std::vector<uint32_t> blocks = ListPouNumbers(project.programBlocks);
    if (parts.size() > blocks.size()) throw std::runtime_error("too many networks for the blocks");
    for (size_t b = 0; b < parts.size(); ++b) {
      Pou& pou = FindPou(blocks[b], project.programBlocks);
      pou.history.ReplaceNetworks(ReadStlProgramText(parts[b], u"\n", pou.state, project));
    }
    ConvertAllPous(quiet, project.programBlocks, FormLad);
    NotifyMainFrame(0x001);
  }

  // Runs a command and waits for its workers.
  void Run(int number) {
    Frame().UpdateCommandUi();
    Frame().RunCommand(number);
    WaitForWorkers(Frame());
  }

  // Opens a project file through the Open command, its file dialog answered with the path.
  bool OpenThroughFrame(const std::u16string& path) {
    varn_test::ModalScript script;
    const QString file = QString::fromStdU16String(path);
    script.onFileDialog = [file](QFileDialog* dialog) {
      if (!varn_test::ChooseFile(dialog, file)) qWarning("the file dialog did not choose %s", qPrintable(file));
      static_cast<QDialog*>(dialog)->accept();
    };
    GetEnvironment().ProjectModified = false;
    Frame().RunCommand(20102);
    QCoreApplication::processEvents();
    return GetEnvironment().ProjectPath == path;
  }

 private:
  varn_test::TempDir dir_;
  QtUserPrompts prompts_;
  std::unique_ptr<CoreProjectFiles> files_;
  std::unique_ptr<VarnSoftApp> app_;
};

Program* gProgram = nullptr;  // started on first use, ended by main

Program& TheProgram() {
  if (!gProgram) gProgram = new Program;
  return *gProgram;
}

// A core-only run of a command's work, with no window to tell.
template <class Work>
Cost CostWithoutWindows(Work&& work) {
  GuiEventReceiver* receiver = CurrentGuiEventReceiver();
  SetGuiEventReceiver(nullptr);
  const Cost cost = CostOf(work);
  SetGuiEventReceiver(receiver);
  return cost;
}

template <class Work>
Clock::duration TimeOf(Work&& work) {
  const auto start = Clock::now();
  work();
  return Clock::now() - start;
}

// Sets the counters of a window-against-work benchmark from the summed costs.
void SetRatioCounters(benchmark::State& state, const std::string& prefix, const Cost& window, const Cost& work) {
  const double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters[prefix + "window_ms"] = window.wall * 1000 / n;
  state.counters[prefix + "work_ms"] = work.wall * 1000 / n;
  state.counters[prefix + "ratio"] = work.wall > 0 ? window.wall / work.wall : 0;
  state.counters[prefix + "window_cpu_ms"] = window.cpu * 1000 / n;
  state.counters[prefix + "work_cpu_ms"] = work.cpu * 1000 / n;
  state.counters[prefix + "cpu_ratio"] = work.cpu > 0 ? window.cpu / work.cpu : 0;
  state.counters[prefix + "window_faults"] = window.faults / n;
  state.counters[prefix + "work_faults"] = work.faults / n;
}

// Sets the counters of a benchmark of one command through the frame.
void SetCostCounters(benchmark::State& state, const Cost& cost) {
  const double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters["ms"] = cost.wall * 1000 / n;
  state.counters["cpu_ms"] = cost.cpu * 1000 / n;
  state.counters["faults"] = cost.faults / n;
}

// What Compile All and Compile do on their worker, done here alone.
void CompileAllAlone() { CompileAllWork(OnlineServices{}, CurrentProject()); }
void CompileAlone() { CompileWork(OnlineServices{}, CurrentProject()); }

void CompareCommand(benchmark::State& state, int command, void (*work)()) {
  Program& program = TheProgram();
  program.NewProject(state.range(0));
  program.Run(20165);  // the program editor is open, as while a user works
  Cost window, alone;
  int64_t turn = 0;
  for (auto _ : state) {
    // Every other turn the work alone goes first: each then follows the other as often as it
    // follows itself, as a user repeats a command.
    const bool workFirst = turn++ % 2 == 0;
    if (workFirst) alone += CostWithoutWindows(work);
    const Cost once = CostOf([&] { program.Run(command); });
    window += once;
    if (!workFirst) alone += CostWithoutWindows(work);
    state.SetIterationTime(once.wall);
  }
  SetRatioCounters(state, "", window, alone);
}

void CompileAll(benchmark::State& state) { CompareCommand(state, 20187, &CompileAllAlone); }
void Compile(benchmark::State& state) { CompareCommand(state, 20186, &CompileAlone); }

// Open and Save of the project through the frame's commands against the project commands of the
// core alone.
void OpenAndSave(benchmark::State& state) {
  Program& program = TheProgram();
  program.NewProject(state.range(0));
  program.Run(20165);
  const std::u16string path = (program.Dir().Path() / "bench.qmw").u16string();
  NoPrompts prompts;
  GetEnvironment().ProjectPath = path;
  Cost openWindow, openWork, saveWindow, saveWork, saveAgain;
  // The file is written, opened and written again once before the turns measured, so that each
  // of them finds the heap as the one before left it.
  SaveProjectFile(path, prompts);
  OpenProjectFile(path, prompts);
  SaveProjectFile(path, prompts);
  // Each save follows an open and each open a save, the frame's and the core's alike: the first
  // save after an open costs more than a second one would, which is measured beside it.
  for (auto _ : state) {
    openWork += CostWithoutWindows([&] { OpenProjectFile(path, prompts); });
    NotifyMainFrame(0x001);
    QCoreApplication::processEvents();
    GetEnvironment().ProjectModified = true;
    saveWindow += CostOf([&] { program.Run(20104); });
    GetEnvironment().ProjectModified = true;
    saveAgain += CostOf([&] { program.Run(20104); });
    const Cost once = CostOf([&] {
      if (!program.OpenThroughFrame(path)) state.SkipWithError("open failed");
    });
    openWindow += once;
    state.SetIterationTime(once.wall);
    saveWork += CostWithoutWindows([&] { SaveProjectFile(path, prompts); });
  }
  SetRatioCounters(state, "open_", openWindow, openWork);
  SetRatioCounters(state, "save_", saveWindow, saveWork);
  const double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters["save_again_ms"] = saveAgain.wall * 1000 / n;
  state.counters["save_again_faults"] = saveAgain.faults / n;
  state.counters["save_first_over_again"] = saveAgain.wall > 0 ? saveWindow.wall / saveAgain.wall : 0;
  state.counters["save_first_over_again_cpu"] = saveAgain.cpu > 0 ? saveWindow.cpu / saveAgain.cpu : 0;
}

// Times `run` once a turn, after `prepare` (outside the time), and sets the counters.
template <class Prepare, class Run>
void TimeEachTurn(benchmark::State& state, Prepare&& prepare, Run&& run) {
  Cost cost;
  for (auto _ : state) {
    prepare();
    const Cost once = CostOf(run);
    cost += once;
    state.SetIterationTime(once.wall);
  }
  SetCostCounters(state, cost);
}

// The cross-reference window of the whole program opened through its command and closed again,
// as a user looks up the uses after Compile All and goes back to the program (window_ms), against
// the same table built by the core alone and emptied again (work_ms); the two take turns at going
// first. Counters rows: the uses listed; table_MiB: the heap that the table built by the core
// holds (uses, rows and usage maps); window_heap_MiB and window_rss_MiB: the heap in use and the
// resident set of the process while the window is open, over before it was opened.
void CrossReferenceWindow(benchmark::State& state) {
  Program& program = TheProgram();
  program.NewProject(state.range(0));
  program.Run(20165);
  program.Run(20187);
  auto openAndClose = [&](const std::function<void()>& whileOpen) {
    program.Run(20168);
    whileOpen();
    if (QMdiSubWindow* cross = program.Frame().ChildFrame(ChildKind::CrossReference)) cross->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  };
  CrossReferenceTable& table = CurrentProject().crossReference;
  auto buildAlone = [&] {
    table.Clear();
    table.CollectDataBlockUses();
    table.CollectProgramUses();
    table.BuildRows();
  };
  Cost window, alone;
  int64_t turn = 0;
  for (auto _ : state) {
    const bool workFirst = turn++ % 2 == 0;
    if (workFirst) alone += CostWithoutWindows([&] {
      buildAlone();
      table.Clear();
    });
    const Cost once = CostOf([&] { openAndClose([] {}); });
    window += once;
    if (!workFirst) alone += CostWithoutWindows([&] {
      buildAlone();
      table.Clear();
    });
    state.SetIterationTime(once.wall);
  }
  SetRatioCounters(state, "", window, alone);
  // Outside the time: what the table and the open window hold.
  constexpr double kMiB = 1024.0 * 1024.0;
  const double heapBefore = double(plat::CurrentHeapUse().used);
  buildAlone();
  state.counters["rows"] = double(table.rows.size());
  state.counters["table_MiB"] = (double(plat::CurrentHeapUse().used) - heapBefore) / kMiB;
  table.Clear();
  const double heapClosed = double(plat::CurrentHeapUse().used);
  const double rssClosed = ResidentMiB();
  openAndClose([&] {
    state.counters["window_heap_MiB"] = (double(plat::CurrentHeapUse().used) - heapClosed) / kMiB;
    state.counters["window_rss_MiB"] = ResidentMiB() - rssClosed;
  });
}

// Save through the frame right after Compile All, which is what a user does before a download.
void SaveAfterCompileAll(benchmark::State& state) {
  Program& program = TheProgram();
  program.NewProject(state.range(0));
  program.Run(20165);
  GetEnvironment().ProjectPath = (program.Dir().Path() / "compiled.qmw").u16string();
  // The project has been saved before, as one a user compiles has (twice: the first save of a
  // new project does not know the file's size yet).
  for (int i = 0; i < 2; ++i) {
    GetEnvironment().ProjectModified = true;
    program.Run(20104);
  }
  TimeEachTurn(
      state,
      [&] {
        program.Run(20187);
        GetEnvironment().ProjectModified = true;
      },
      [&] { program.Run(20104); });
}

// Undoes every step of every block, as a user takes back a Replace All.
void UndoEverything(Project& project) {
  for (PouTable* table : {&project.programBlocks.mainTable, &project.programBlocks.subroutineTable})
    for (auto& [number, entry] : table->current)
      while (entry.pou.Undo()) {
      }
  NotifyMainFrame(0xA00);
  QCoreApplication::processEvents();
}

// Replace All through the find dialog: every network whose contact reads I0.0 (one in eight)
// gets M0.0 there. Each replacement is an undo step holding the network before and after, new
// memory that a first Replace All takes fresh (first_ms, first_faults); the turns measured then
// follow an undo of the turn before, whose steps the next Replace All drops, as a user replaces,
// takes it back and replaces again. Typing the text, which searches, is outside the time.
void ReplaceAll(benchmark::State& state) {
  Program& program = TheProgram();
  program.NewProject(state.range(0));
  program.Run(20165);
  auto* find = qobject_cast<CFindAndReplaceDlg*>(program.Frame().FindDialog());
  if (!find) {
    state.SkipWithError("no find dialog");
    return;
  }
  auto search = [&] {
    find->FindWhat()->setText("");
    find->FindWhat()->setText("I0.0");
    find->ReplaceWith()->setText("M0.0");
  };
  auto replaceAll = [&] {
    find->ReplaceAll();
    QCoreApplication::processEvents();
  };
  search();
  const size_t hits = CurrentProject().crossReference.searchRows.size();
  const Cost first = CostOf(replaceAll);
  TimeEachTurn(
      state,
      [&] {
        UndoEverything(CurrentProject());
        search();
      },
      replaceAll);
  find->reject();
  QCoreApplication::processEvents();
  state.counters["hits"] = double(hits);
  state.counters["first_ms"] = first.wall * 1000;
  state.counters["first_faults"] = first.faults;
}

// One cell edit in the symbol table window: the name of a row typed anew, the edit validated
// and the windows told (the time measured); then the window is repainted and the events
// handled, as after every edit, outside the time (the grid's repaint has a benchmark of its own).
// Counter first_after_index_us: the same edit as the first after the program editor painted its
// block, which built the symbol index that names the operands it shows; first_after_switch_us the
// same after the block table (which needs no index) was in front instead. Going to another
// window and back makes the next edit slower (the caches are cold); the index built on the way
// adds nothing to it.
void SymbolCellEdit(benchmark::State& state) {
  Program& program = TheProgram();
  program.NewProject(10);
  const int32_t rows = int32_t(state.range(0));
  SymbolTables& symbols = CurrentProject().symbolTables;
  const uint32_t table = symbols.tables.ListIds().at(0);
  std::vector<SymbolRow> added(size_t(rows) - symbols.tables.Get(table).rows.size());
  for (size_t i = 0; i < added.size(); ++i) {
    const std::string name = "S" + std::to_string(i);
    const std::string address = "VW" + std::to_string(2 * i);
    added[i].name = std::u16string(name.begin(), name.end());
    added[i].address = std::u16string(address.begin(), address.end());
    added[i].type = 2;
  }
  if (symbols.InsertRows(table, added, 0) != 0 || symbols.tables.Get(table).rows.size() != size_t(rows)) {
    state.SkipWithError("rows not inserted");
    return;
  }
  NotifyMainFrame(0x001);
  program.Run(20165);
  QMdiSubWindow* editorChild = program.Frame().ChildFrame(ChildKind::ProgramEditor);
  auto* editor = editorChild ? dynamic_cast<CProgramEditorFrm*>(editorChild->widget()) : nullptr;
  CProgramEditorMainView* block = editor ? editor->MainPane().ActiveView() : nullptr;
  if (!block) {
    state.SkipWithError("no program editor");
    return;
  }
  program.Run(20167);
  QMdiSubWindow* child = program.Frame().ChildFrame(ChildKind::VariableSymbol);
  auto* frame = child ? dynamic_cast<CSymbolVarFrm*>(child->widget()) : nullptr;
  auto* view = frame ? dynamic_cast<CSymbolVarView*>(frame->ActiveView()) : nullptr;
  if (!view) {
    state.SkipWithError("no symbol table window");
    return;
  }
  int64_t n = 0;
  double painted = 0;
  for (auto _ : state) {
    const std::string name = "Edit" + std::to_string(n++ % 2);
    const std::u16string text(name.begin(), name.end());
    state.SetIterationTime(Seconds(TimeOf([&] { view->SetEditText({rows / 2, 0, 0, 1}, text); })));
    painted += Seconds(TimeOf([&] {
      view->viewport()->repaint();
      QCoreApplication::processEvents();
    }));
  }
  // Outside the time: the program editor (or the block table, which shows no operands) brought
  // forward and painted, and the symbol table brought back and painted.
  int64_t edits = 0;
  auto firstEdit = [&](bool programEditor) {
    program.Run(programEditor ? 20165 : 20166);
    if (programEditor) block->viewport()->repaint();
    program.Run(20167);
    view->viewport()->repaint();
    QCoreApplication::processEvents();
    const std::string name = "First" + std::to_string(edits++ % 2);
    const std::u16string text(name.begin(), name.end());
    return Seconds(TimeOf([&] { view->SetEditText({rows / 2, 0, 0, 1}, text); }));
  };
  constexpr int kFirstTurns = 40;
  double afterIndex = 0, afterSwitch = 0;
  for (int turn = 0; turn < kFirstTurns; ++turn) {
    afterIndex += firstEdit(true);
    afterSwitch += firstEdit(false);
  }
  // Then an edit and the index rebuild that the next lookup of a symbol makes (as a visible
  // program editor does when it repaints its symbolic names), each timed: edit_after_index_us is
  // the edit right after a rebuild (against the edits of the loop above, which follow edits),
  // index_us the rebuild, edit_and_index_us the two together.
  constexpr int kIndexTurns = 200;
  double editAfterIndex = 0, rebuild = 0;
  for (int turn = 0; turn < kIndexTurns; ++turn) {
    const std::string name = "Index" + std::to_string(turn % 2);
    const std::u16string text(name.begin(), name.end());
    editAfterIndex += Seconds(TimeOf([&] { view->SetEditText({rows / 2, 0, 0, 1}, text); }));
    rebuild += Seconds(TimeOf([&] { benchmark::DoNotOptimize(&CurrentProject().symbolTables.Index()); }));
    view->viewport()->repaint();
    QCoreApplication::processEvents();
  }
  state.counters["rows"] = rows;
  state.counters["paint_ms"] = painted * 1000 / double(std::max<int64_t>(1, state.iterations()));
  state.counters["first_after_index_us"] = afterIndex * 1e6 / kFirstTurns;
  state.counters["first_after_switch_us"] = afterSwitch * 1e6 / kFirstTurns;
  state.counters["edit_after_index_us"] = editAfterIndex * 1e6 / kIndexTurns;
  state.counters["index_us"] = rebuild * 1e6 / kIndexTurns;
  state.counters["edit_and_index_us"] = (editAfterIndex + rebuild) * 1e6 / kIndexTurns;
  state.SetComplexityN(rows);
}

// The key the editor benchmarks time, by itself so that an instruction count can be taken of it
// alone (valgrind --tool=callgrind --toggle-collect=TypeTimedKey).
extern "C" __attribute__((noinline)) void TypeTimedKey(QWidget* editor) { QTest::keyClick(editor, Qt::Key_X); }

// A key typed into the program editor's statement-list editor holding a network of n lines
// (STL), and into its comment editor holding a comment of n characters in lines of 100 (comment),
// in the middle of the text: the key timed as the editor takes it, the Backspace that takes the
// character out again not. A key costs what its line costs, whatever the text's length.
void KeyInEditor(benchmark::State& state, bool comment) {
  Program& program = TheProgram();
  program.NewProject(1);
  Project& project = CurrentProject();
  Pou& pou = FindPou(0, project.programBlocks);
  const int64_t n = state.range(0);
  Network network;
  int middle = 0;
  if (comment) {
    network = pou.history.networks[0];
    network.commentLines.assign(size_t(n / 100), std::u16string(100, u'c'));
    middle = int(n / 200);
  } else {
    StampPouSettings(false, FormStl, project.programBlocks.mainTable);
    network.form = FormStl;
    for (int64_t i = 0; i < n; ++i) network.stlLines.push_back({i % 2 ? u"A" : u"LD", 0, {u"I0." + std::u16string(1, char16_t(u'0' + i % 8))}, {}});
    middle = int(n / 2);
  }
  pou.history.ReplaceNetworks({network});
  program.Run(20165);
  QMdiSubWindow* child = program.Frame().ChildFrame(ChildKind::ProgramEditor);
  auto* frame = child ? dynamic_cast<CProgramEditorFrm*>(child->widget()) : nullptr;
  CProgramEditorMainView* view = frame ? frame->MainPane().ActiveView() : nullptr;
  if (!view) {
    state.SkipWithError("no program editor");
    return;
  }
  view->UpdateScrollBars();
  view->viewport()->repaint();
  // The comment area lies below the block header (17); the statement text below the comment's.
  const int y = BlockEditor(pou, project).NetworkTop(0) + 17 + (comment ? 0 : 17 + 2) + 6;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(80, y) - view->ScrollOrigin());
  QPlainTextEdit* editor = comment ? static_cast<QPlainTextEdit*>(&view->CommentEdit()) : &view->StlTextEdit();
  if (!editor->isVisible()) {
    state.SkipWithError("no editor opened");
    return;
  }
  QTextCursor cursor(editor->document()->findBlockByNumber(middle));
  cursor.movePosition(QTextCursor::EndOfBlock);
  editor->setTextCursor(cursor);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    state.SetIterationTime(Seconds(TimeOf([&] { TypeTimedKey(editor); })));
    QTest::keyClick(editor, Qt::Key_Backspace);
  }
  if (editor->document()->characterCount() < n) state.SkipWithError("the text changed");
  state.counters["lines"] = double(editor->document()->blockCount());
  QTest::keyClick(editor, Qt::Key_Escape);
  QCoreApplication::processEvents();
}

void KeyInStlEditor(benchmark::State& state) { KeyInEditor(state, false); }
void KeyInCommentEditor(benchmark::State& state) { KeyInEditor(state, true); }

// The memory of the program holding a large project: after Open against the file's size, and
// before and after Compile All (and its peak), the cross reference window and Replace All; at
// the end what the heap has in use and what it keeps free.
void LargeProjectMemory(benchmark::State& state) {
  Program& program = TheProgram();
  const std::u16string path = (program.Dir().Path() / "large.qmw").u16string();
  NoPrompts prompts;
  program.NewProject(state.range(0));
  if (!SaveProjectFile(path, prompts)) {
    state.SkipWithError("save failed");
    return;
  }
  GetEnvironment().ProjectModified = false;
  program.Run(20101);  // back to an empty project
  const double fileMiB = double(fs::file_size(fs::path(path))) / (1024.0 * 1024.0);
  for (auto _ : state) {
    // What building the file left in the heap is not the program's.
    plat::ReleaseFreeMemory();
    const double empty = ResidentMiB();
    if (!program.OpenThroughFrame(path)) state.SkipWithError("open failed");
    program.Run(20165);
    const double opened = ResidentMiB();
    ResetPeakResident();
    program.Run(20187);
    const double compilePeak = PeakResidentMiB();
    const double compiled = ResidentMiB();
    program.Run(20168);
    if (QMdiSubWindow* cross = program.Frame().ChildFrame(ChildKind::CrossReference)) cross->close();
    // The closed window goes when the event loop deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const double crossed = ResidentMiB();
    auto* find = qobject_cast<CFindAndReplaceDlg*>(program.Frame().FindDialog());
    find->FindWhat()->setText("VW0");
    find->ReplaceWith()->setText("VW2");
    find->ReplaceAll();
    find->reject();
    QCoreApplication::processEvents();
    const double replaced = ResidentMiB();
    const plat::HeapUse heap = plat::CurrentHeapUse();
    state.counters["heap_used_MiB"] = double(heap.used) / (1024.0 * 1024.0);
    state.counters["heap_resident_free_MiB"] = double(heap.residentFree) / (1024.0 * 1024.0);
    state.counters["file_MiB"] = fileMiB;
    state.counters["rss_empty_MiB"] = empty;
    state.counters["rss_open_MiB"] = opened;
    state.counters["open_per_file"] = opened / fileMiB;
    state.counters["open_growth_per_file"] = (opened - empty) / fileMiB;
    state.counters["rss_compile_all_MiB"] = compiled;
    state.counters["rss_compile_all_peak_MiB"] = compilePeak;
    state.counters["compile_all_peak_over_before"] = compilePeak / opened;
    state.counters["rss_cross_reference_MiB"] = crossed;
    state.counters["rss_replace_all_MiB"] = replaced;
    // Each operation against the memory before it (1.0: all given back).
    state.counters["compile_all_after_before"] = compiled / opened;
    state.counters["cross_reference_after_before"] = crossed / compiled;
    state.counters["replace_all_after_before"] = replaced / crossed;
    GetEnvironment().ProjectModified = false;
    program.Run(20101);
  }
}

// Open through the frame of a project of n networks (0) whose every text holds a byte that is no
// text of the code page (1 = 1), as a file written in another code page has, or of the same project
// without it (1 = 0): the repair's note goes to Information Output and to its box, which is closed
// at once. Counters: ms, cpu_ms and faults of one Open; peak_MiB the peak resident set of the
// process during it (from an empty project, the heap's free memory given back); lines the output
// pane's lines after it. With VARN_BENCH_KEEP naming a folder, the file is copied there too, to
// walk the same Open in the program (started with the same raised type).
void OpenForeignBytes(benchmark::State& state) {
  Program& program = TheProgram();
  const fs::path file = program.Dir().Path() / "foreign.qmw";
  program.NewProject(state.range(0));
  {
    const StreamBytes clean = SaveProjectBytes(CurrentProject());
    const StreamBytes bytes = state.range(1) ? varn_test::WithByteInEveryText(clean) : clean;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  if (const char* keep = std::getenv("VARN_BENCH_KEEP")) {
    const std::string name = std::to_string(state.range(0)) + (state.range(1) ? "-foreign.qmw" : "-clean.qmw");
    fs::copy_file(file, fs::path(keep) / name, fs::copy_options::overwrite_existing);
  }
  Cost cost;
  double peak = 0;
  for (auto _ : state) {
    GetEnvironment().ProjectModified = false;
    program.Run(20101);  // an empty project
    plat::ReleaseFreeMemory();
    ResetPeakResident();
    const Cost once = CostOf([&] {
      if (!program.OpenThroughFrame(file.u16string())) state.SkipWithError("open failed");
    });
    peak = std::max(peak, PeakResidentMiB());
    cost += once;
    state.SetIterationTime(once.wall);
  }
  SetCostCounters(state, cost);
  state.counters["peak_MiB"] = peak;
  state.counters["lines"] = double(program.Frame().Output()->View()->count());
  GetEnvironment().ProjectModified = false;
  program.Run(20101);
}

}  // namespace

BENCHMARK(KeyInStlEditor)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyInCommentEditor)->Arg(300000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CompileAll)->Arg(10000)->Iterations(4)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Compile)->Arg(10000)->Iterations(4)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndSave)->Arg(10000)->Iterations(3)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CrossReferenceWindow)->Arg(10000)->Arg(100000)->Iterations(4)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAfterCompileAll)->Arg(10000)->Iterations(3)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceAll)->Arg(100000)->Iterations(4)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SymbolCellEdit)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(OpenForeignBytes)->Args({1000, 0})->Args({1000, 1})->Args({3000, 1})->Args({10000, 0})->Args({10000, 1})->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeProjectMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gProgram;
  return 0;
}
