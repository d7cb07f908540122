// What one long operation (compile, parse, conversion of all blocks, transfers, import) tells the
// user: lines for the information output pane, the errors it counted in nested scopes, and its
// share of the main frame's progress display. The report never stops an operation; the caller
// decides from the counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "env/WorkerUi.h"

namespace Tovra { inline namespace VarnSoft {

class ExceptionError;

// Flag bits of a report.
enum : uint32_t {
  ReportProgress = 1u,  // send progress to the main frame
  ReportMessages = 2u,  // write lines to the information output pane
};

class OperationReport {
 public:
  // The progress range [from, to] is this operation's share of the display, in percent. Lines
  // and progress go to the sink; with no sink they go nowhere (the counts still work).
  OperationReport(uint32_t flags, int32_t progressFrom, int32_t progressTo, ProgressSink* sink = nullptr);
  // An operation left by an exception still ends its report.
  ~OperationReport();
  OperationReport(const OperationReport&) = delete;
  OperationReport& operator=(const OperationReport&) = delete;

  // Opens a scope: the current count is saved and counting starts again at 0.
  void PushErrorScope();
  // Closes the innermost scope and returns its own count, which is added to the outer count.
  // ExceptionLogicError when no scope is open.
  int32_t PopErrorScope();
  // The count of the whole report; ExceptionLogicError while a scope is still open.
  int32_t ErrorCount() const;
  void CountError() { ++errorCount_; }

  // Writes the total line and the closing progress, once; later calls do nothing. Errors of
  // scopes still open (an operation left by an exception) are included in the total.
  void End();

  uint32_t Flags() const { return flags_; }
  bool WritesMessages() const { return (flags_ & ReportMessages) != 0; }
  bool SendsProgress() const { return (flags_ & ReportProgress) != 0; }
  int32_t ProgressFrom() const { return progressFrom_; }
  int32_t ProgressTo() const { return progressTo_; }

  // One line of the output pane, when the report writes messages.
  void WriteLine(std::u16string_view line);
  // One progress step (the second percentage is always 100), when the report sends progress.
  void SendProgress(std::u16string_view text, int32_t percent);

  // The item range of network progress: the first and last value and the items done before
  // the current block.
  int32_t itemFirst = 0;
  int32_t itemLast = 0;
  int32_t itemBase = 0;

 private:
  int32_t errorCount_ = 0;
  std::vector<int32_t> scopes_;  // saved outer counts, innermost last
  uint32_t flags_ = 0;
  int32_t progressFrom_ = 0;
  int32_t progressTo_ = 0;
  ProgressSink* sink_ = nullptr;
  bool ended_ = false;
};

// Heading lines of the passes.
void ReportCompilingDataBlock(OperationReport& report);
void ReportCompilingSystemBlock(OperationReport& report);
void ReportCompilingProgramBlock(OperationReport& report);

// The name line of a page or block: four blanks and its display name ("symbol (address)").
void ReportNameLine(OperationReport& report, std::u16string_view displayName);
inline void ReportDataBlockName(OperationReport& report, std::u16string_view displayName) {
  ReportNameLine(report, displayName);
}
inline void ReportSystemBlockName(OperationReport& report, std::u16string_view displayName) {
  ReportNameLine(report, displayName);
}

// Counts one error and writes "    <name>    Error : <message>".
void ReportItemError(std::u16string_view displayName, const ExceptionError& error, OperationReport& report);
inline void ReportDataBlockError(std::u16string_view displayName, const ExceptionError& error,
                                 OperationReport& report) {
  ReportItemError(displayName, error, report);
}
inline void ReportSystemBlockError(std::u16string_view displayName, const ExceptionError& error,
                                   OperationReport& report) {
  ReportItemError(displayName, error, report);
}
inline void ReportBlockError(std::u16string_view displayName, const ExceptionError& error, OperationReport& report) {
  ReportItemError(displayName, error, report);
}
// Counts one error and writes "    <name>, NETWORK <index>    Error : <message>".
void ReportNetworkError(std::u16string_view displayName, const ExceptionError& error, OperationReport& report,
                        int32_t networkIndex);

// The percentage of one network step: from + (base + done - first) * (to - from) / (last - first),
// truncated toward zero and limited to 0..100. An empty item range counts as complete.
int32_t NetworkProgressPercent(const OperationReport& report, int32_t doneInBlock);
// Sends "<name>, NETWORK <index>" at that percentage.
void ReportNetworkProgress(OperationReport& report, std::u16string_view displayName, int32_t networkIndex,
                           int32_t doneInBlock);

// The same lines named by number from the current project's tables: data-block and system-block
// pages by page number, program blocks by block number ("symbol (address)"; empty when absent).
void ReportDataBlockName(OperationReport& report, uint32_t page);
void ReportSystemBlockName(OperationReport& report, uint32_t page);
void ReportDataBlockError(uint32_t page, const ExceptionError& error, OperationReport& report);
void ReportSystemBlockError(uint32_t page, const ExceptionError& error, OperationReport& report);
void ReportBlockError(uint32_t block, const ExceptionError& error, OperationReport& report);
void ReportNetworkError(uint32_t block, const ExceptionError& error, OperationReport& report, int32_t networkIndex);
void ReportNetworkProgress(OperationReport& report, uint32_t block, int32_t networkIndex, int32_t doneInBlock);

// "size * 100 / capacity" held as a float and written with one digit after the point; a
// capacity of 0 shows 0.0 for an empty block and 100.0 otherwise.
std::u16string FormatSizePercent(int32_t size, int32_t capacity);
// Size lines; the first two return the size.
int32_t ReportDataBlockSize(int32_t capacity, OperationReport& report, int32_t size);
int32_t ReportSystemBlockSize(int32_t capacity, OperationReport& report, int32_t size);
void ReportProgramBlockSize(int32_t constantCapacity, int32_t instructionSize, OperationReport& report,
                            int32_t constantSize, int32_t instructionCapacity);

} }  // namespace Tovra::VarnSoft
