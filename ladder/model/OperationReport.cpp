/*
 * Formats the localized lines of an operation's report and routes them, with progress steps,
 * through the report's sink. Each free Report function tests WritesMessages or SendsProgress
 * before it builds any text, so project name lookups happen only when the output is wanted. Error
 * counting runs whatever the flags. Outer counts are saved on a stack while a scope is open. End,
 * run at the latest by the destructor, adds them all for the total line and moves progress to the
 * top of the report's range.
 */
#include "model/OperationReport.h"

#include <algorithm>
#include <cstdio>

#include "model/DisplayText.h"
#include "model/SymbolicForms.h"
#include "env/Exceptions.h"
#include "env/Language.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Falls back to the English text when PickByLanguage gives null, so callers always get a string.
std::u16string Pick(const char16_t* english, const char16_t* chinese, const char16_t* portuguese) {
  const char16_t* text = PickByLanguage(english, chinese, portuguese);
  return text ? std::u16string(text) : std::u16string(english);
}

std::u16string ErrorWord() { return Pick(u"Error", u"错误", u"Erro"); }
std::u16string ByteUnit() { return Pick(u" Byte(s)", u" 字节", u" Byte(s)"); }

// Lays out one error line: the indented place, four blanks, the word Error, " : " and the
// exception's message.
void WriteItemErrorLine(OperationReport& report, std::u16string_view place, const ExceptionError& error) {
  if (!report.WritesMessages()) return;
  std::u16string line = IndentText(place);
  line += u"    ";
  line += ErrorWord();
  line += u" : ";
  line += error.Message();
  report.WriteLine(line);
}

// Appends ", NETWORK " and the index as text to the display name; the same place text serves error
// lines and progress steps.
std::u16string NetworkPlace(std::u16string_view displayName, int32_t networkIndex) {
  std::u16string place(displayName);
  place += u", NETWORK ";
  place += IntToText(networkIndex);
  return place;
}

// The title is taken by value and extended in place: a size of 512 with a capacity of 2048 adds
// "512", the byte unit and " (25.0%)".
void WriteSizeLine(OperationReport& report, std::u16string title, int32_t size, int32_t capacity) {
  if (!report.WritesMessages()) return;
  title += IntToText(size);
  title += ByteUnit();
  title += u" (";
  title += FormatSizePercent(size, capacity);
  title += u"%)";
  report.WriteLine(title);
}

}  // namespace

// The item range starts out equal to the progress range, so a caller that never sets it gets from
// + doneInBlock from NetworkProgressPercent: with 10..50, 4 done steps give 10 + 4 * 40 / 40 = 14.
OperationReport::OperationReport(uint32_t flags, int32_t progressFrom, int32_t progressTo, ProgressSink* sink)
    : itemFirst(progressFrom),
      itemLast(progressTo),
      itemBase(progressFrom),
      flags_(flags),
      progressFrom_(progressFrom),
      progressTo_(progressTo),
      sink_(sink) {}

// When End already ran, its ended_ guard makes this call do nothing.
OperationReport::~OperationReport() {
  try {
    End();
  } catch (...) {
    // A window that fails to take the last line must not turn an unwinding into a termination.
  }
}

void OperationReport::PushErrorScope() {
  scopes_.push_back(errorCount_);
  errorCount_ = 0;
}

// Example: with 2 errors saved outside and 3 counted inside, this returns 3 and leaves 5 as the
// current count.
int32_t OperationReport::PopErrorScope() {
  if (scopes_.empty()) throw ExceptionLogicError();
  const int32_t inner = errorCount_;
  errorCount_ = inner + scopes_.back();
  scopes_.pop_back();
  return inner;
}

// While a scope is open, errorCount_ holds only the innermost scope's count, hence the error
// instead of a partial number.
int32_t OperationReport::ErrorCount() const {
  if (!scopes_.empty()) throw ExceptionLogicError();
  return errorCount_;
}

// Each saved entry is the count of an enclosing level, so their sum with errorCount_ is the whole
// report's count even when an exception left scopes open.
void OperationReport::End() {
  if (ended_) return;
  ended_ = true;
  int32_t total = errorCount_;
  for (int32_t saved : scopes_) total += saved;
  scopes_.clear();
  if (WritesMessages()) {
    std::u16string line = Pick(u"Total", u"总计", u"total");
    line += u' ';
    line += IntToText(total);
    line += u' ';
    line += Pick(u"Error(s)", u"错误", u"Erro(s)");
    WriteLine(line);
  }
  // The closing step carries empty text and the top of this operation's range, and is sent even
  // when errors were counted.
  SendProgress(u"", progressTo_);
}

// Needs both the messages flag and a sink; if either is missing, the line is dropped without
// notice.
void OperationReport::WriteLine(std::u16string_view line) {
  if (WritesMessages() && sink_) sink_->AppendOutputLine(line);
}

void OperationReport::SendProgress(std::u16string_view text, int32_t percent) {
  if (SendsProgress() && sink_) sink_->ShowProgress(text, percent, 100);
}

void ReportCompilingDataBlock(OperationReport& report) {
  if (report.WritesMessages())
    report.WriteLine(Pick(u"Compiling Data Block ...", u"正在编译数据块 ...", u"Compilando blocos de dados ..."));
}

void ReportCompilingSystemBlock(OperationReport& report) {
  if (report.WritesMessages())
    report.WriteLine(
        Pick(u"Compiling System Block ...", u"正在编译系统块 ...", u"Compilando o bloco de sistema ..."));
}

void ReportCompilingProgramBlock(OperationReport& report) {
  if (report.WritesMessages())
    report.WriteLine(Pick(u"Compiling Program Block ...", u"正在编译程序块 ...", u"Compilando bloco ..."));
}

void ReportNameLine(OperationReport& report, std::u16string_view displayName) {
  if (report.WritesMessages()) report.WriteLine(IndentText(displayName));
}

// Counts before writing, so the error is counted even when lines are off.
void ReportItemError(std::u16string_view displayName, const ExceptionError& error, OperationReport& report) {
  report.CountError();
  WriteItemErrorLine(report, displayName, error);
}

void ReportNetworkError(std::u16string_view displayName, const ExceptionError& error, OperationReport& report,
                        int32_t networkIndex) {
  report.CountError();
  if (report.WritesMessages()) WriteItemErrorLine(report, NetworkPlace(displayName, networkIndex), error);
}

// Works in 64 bits so the product of the item offset and the percent span cannot overflow.
// Example: range 20..60, items 0..10, base 4 and 1 done give 20 + 5 * 40 / 10 = 40. An empty item
// span yields to, and every result is clamped to 0..100.
int32_t NetworkProgressPercent(const OperationReport& report, int32_t doneInBlock) {
  const int32_t from = report.ProgressFrom();
  const int32_t to = report.ProgressTo();
  const int64_t span = int64_t(report.itemLast) - report.itemFirst;
  int64_t percent = to;
  if (span != 0)
    percent = from + (int64_t(report.itemBase) + doneInBlock - report.itemFirst) * (int64_t(to) - from) / span;
  return int32_t(std::clamp<int64_t>(percent, 0, 100));
}

void ReportNetworkProgress(OperationReport& report, std::u16string_view displayName, int32_t networkIndex,
                           int32_t doneInBlock) {
  if (!report.SendsProgress()) return;
  report.SendProgress(NetworkPlace(displayName, networkIndex), NetworkProgressPercent(report, doneInBlock));
}

namespace {

std::u16string DataPageName(uint32_t page) { return BlockDisplayName(CurrentProject().dataBlocks.pages, page); }
std::u16string SystemPageName(uint32_t page) { return BlockDisplayName(CurrentProject().systemBlock.pages, page); }
std::u16string BlockName(uint32_t block) { return FunctionDisplayName(block, CurrentProject().programBlocks); }

}  // namespace

void ReportDataBlockName(OperationReport& report, uint32_t page) {
  if (report.WritesMessages()) ReportNameLine(report, DataPageName(page));
}

void ReportSystemBlockName(OperationReport& report, uint32_t page) {
  if (report.WritesMessages()) ReportNameLine(report, SystemPageName(page));
}

void ReportDataBlockError(uint32_t page, const ExceptionError& error, OperationReport& report) {
  // With messages off, the name lookup is skipped and an empty name is passed; the error is still
  // counted.
  ReportItemError(report.WritesMessages() ? DataPageName(page) : std::u16string(), error, report);
}

void ReportSystemBlockError(uint32_t page, const ExceptionError& error, OperationReport& report) {
  ReportItemError(report.WritesMessages() ? SystemPageName(page) : std::u16string(), error, report);
}

void ReportBlockError(uint32_t block, const ExceptionError& error, OperationReport& report) {
  ReportItemError(report.WritesMessages() ? BlockName(block) : std::u16string(), error, report);
}

void ReportNetworkError(uint32_t block, const ExceptionError& error, OperationReport& report, int32_t networkIndex) {
  ReportNetworkError(report.WritesMessages() ? BlockName(block) : std::u16string(), error, report, networkIndex);
}

void ReportNetworkProgress(OperationReport& report, uint32_t block, int32_t networkIndex, int32_t doneInBlock) {
  if (report.SendsProgress()) ReportNetworkProgress(report, BlockName(block), networkIndex, doneInBlock);
}

// A zero capacity skips the division. Example: a size of 1 against a capacity of 3 is held as
// 33.33... and printed as "33.3".
std::u16string FormatSizePercent(int32_t size, int32_t capacity) {
  float percent = 0.0f;
  if (capacity != 0)
    percent = float(double(size) * 100.0 / double(capacity));
  else if (size != 0)
    percent = 100.0f;
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%.1f", double(percent));
  std::u16string text;
  // snprintf writes ASCII characters, which are widened one by one. A negative return leaves the
  // text empty, and the loop never reads the terminator's slot.
  for (int i = 0; i < n && i < int(sizeof buffer) - 1; ++i) text.push_back(char16_t(buffer[i]));
  return text;
}

int32_t ReportDataBlockSize(int32_t capacity, OperationReport& report, int32_t size) {
  WriteSizeLine(report, Pick(u"Size of Data Block : ", u"数据块大小 : ", u"Tamanho do bloco de dados : "), size,
                capacity);
  return size;
}

int32_t ReportSystemBlockSize(int32_t capacity, OperationReport& report, int32_t size) {
  WriteSizeLine(report, Pick(u"Size of System Block : ", u"系统块大小 : ", u"Tamanho do bloco de sistema : "),
                size, capacity);
  return size;
}

// The parameters are not in the order of the line. The line shows the constant part, then the
// instruction part, each against its own capacity: 100 of 1000 and 400 of 2000 give "100 + 400",
// the byte unit and " (10.0% + 20.0%)".
void ReportProgramBlockSize(int32_t constantCapacity, int32_t instructionSize, OperationReport& report,
                            int32_t constantSize, int32_t instructionCapacity) {
  if (!report.WritesMessages()) return;
  std::u16string line = Pick(u"Size of Program Block : ", u"程序块大小 : ", u"Tamanho do bloco : ");
  line += IntToText(constantSize);
  line += u" + ";
  line += IntToText(instructionSize);
  line += ByteUnit();
  line += u" (";
  line += FormatSizePercent(constantSize, constantCapacity);
  line += u"% + ";
  line += FormatSizePercent(instructionSize, instructionCapacity);
  line += u"%)";
  report.WriteLine(line);
}

} }  // namespace Tovra::VarnSoft
