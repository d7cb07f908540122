/*
 * Tests OperationReport, which counts errors in nested scopes and writes localized heading, item,
 * error, size and total lines to a sink, but only when its flags ask for them. It also maps
 * network progress into a from..to percent range. Each test builds a report from flags, a range
 * and an optional RecordingSink, drives it through the Report* helpers, then checks the recorded
 * lines and progress entries. LanguageGuard switches the UI language for one case and restores it
 * on scope exit, so other languages never leak into later tests.
 */
#include "model/OperationReport.h"

#include <gtest/gtest.h>

#include "env/Exceptions.h"
#include "ladder/comm/CommFakes.h"

using namespace Tovra;
using commtest::RecordingSink;

namespace {

struct LanguageGuard {
  // The language is saved before it is set, so the destructor restores it even when an ASSERT
  // leaves the case early.
  explicit LanguageGuard(int language) : saved(GetUiLanguage()) { SetUiLanguage(language); }
  ~LanguageGuard() { SetUiLanguage(saved); }
  int saved;
};

}  // namespace

// Trace: the outer scope has 1 error. The first pushed scope counts 1. The inner scope pops with
// 0. One more error makes 2, and popping that scope adds them to the outer 1 for 3.
TEST(OperationReport, NestedScopesCountPerPassAndAddUp) {
  OperationReport report(0, 0, 100);
  report.CountError();
  report.PushErrorScope();
  report.CountError();
  report.PushErrorScope();
  EXPECT_EQ(report.PopErrorScope(), 0);  // a scope without errors restores the outer count
  report.CountError();
  // The total is refused while any scope is still open.
  EXPECT_THROW(report.ErrorCount(), ExceptionLogicError);
  EXPECT_EQ(report.PopErrorScope(), 2);
  EXPECT_EQ(report.ErrorCount(), 3);
  // Popping with no scope left throws and leaves the total at 3.
  EXPECT_THROW(report.PopErrorScope(), ExceptionLogicError);
  EXPECT_EQ(report.ErrorCount(), 3);
}

// With flags 0 the error is still counted, but neither lines nor progress reach the sink.
TEST(OperationReport, WithoutFlagsCountsButSendsNothing) {
  RecordingSink sink;
  {
    OperationReport report(0, 0, 100, &sink);
    ReportCompilingProgramBlock(report);
    ReportNetworkError(u"MAIN (OB1)", ExceptionAnalyzeError(), report, 2);
    ReportNetworkProgress(report, u"MAIN (OB1)", 2, 3);
    EXPECT_EQ(report.ErrorCount(), 1);
    report.End();
  }
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_TRUE(sink.progress.empty());
}

TEST(OperationReport, TotalLineInEveryLanguage) {
  const struct {
    int language;
    std::u16string total;
    std::u16string heading;
    std::u16string error;
  } cases[] = {
      {LangEnglish, u"Total 3 Error(s)", u"Compiling Program Block ...",
       u"    SBR_0 (SBR0), NETWORK 4    Error : STL, Data Stack Error"},
      {LangChinese, u"总计 3 错误", u"正在编译程序块 ...", u"    SBR_0 (SBR0), NETWORK 4    错误 : STL, 数据栈出错"},
      {LangPortuguese, u"total 3 Erro(s)", u"Compilando bloco ...",
       u"    SBR_0 (SBR0), NETWORK 4    Erro : STL, Erro de dados Pilha"},
  };
  for (const auto& c : cases) {
    LanguageGuard language(c.language);
    RecordingSink sink;
    OperationReport report(ReportMessages, 0, 100, &sink);
    ReportCompilingProgramBlock(report);
    ReportNameLine(report, u"SBR_0 (SBR0)");
    ReportNetworkError(u"SBR_0 (SBR0)", ExceptionAnalyzeError_Stl_DataStackError(), report, 4);
    // Three errors: one from ReportNetworkError and these two.
    report.CountError();
    report.CountError();
    report.End();
    // The second End adds no further total line, so the sink holds exactly 4 lines.
    report.End();  // once only
    ASSERT_EQ(sink.lines.size(), 4u);
    EXPECT_EQ(sink.lines[0], c.heading);
    EXPECT_EQ(sink.lines[1], u"    SBR_0 (SBR0)");
    EXPECT_EQ(sink.lines[2], c.error);
    EXPECT_EQ(sink.lines[3], c.total);
    EXPECT_TRUE(sink.progress.empty());
  }
}

TEST(OperationReport, ItemAndHeadingLines) {
  LanguageGuard language(LangEnglish);
  RecordingSink sink;
  OperationReport report(ReportMessages, 0, 100, &sink);
  ReportCompilingDataBlock(report);
  ReportCompilingSystemBlock(report);
  ReportBlockError(u"INT_1 (INT1)", ExceptionLogicError(), report);
  EXPECT_EQ(report.ErrorCount(), 1);
  EXPECT_EQ(sink.lines, (std::vector<std::u16string>{u"Compiling Data Block ...", u"Compiling System Block ...",
                                                      u"    INT_1 (INT1)    Error : Logic Error"}));
}

TEST(OperationReport, SizeLines) {
  const struct {
    int language;
    std::u16string data;
    std::u16string system;
    std::u16string program;
  } cases[] = {
      {LangEnglish, u"Size of Data Block : 4000 Byte(s) (25.0%)", u"Size of System Block : 0 Byte(s) (0.0%)",
       u"Size of Program Block : 48 + 1200 Byte(s) (1.2% + 7.5%)"},
      {LangChinese, u"数据块大小 : 4000 字节 (25.0%)", u"系统块大小 : 0 字节 (0.0%)",
       u"程序块大小 : 48 + 1200 字节 (1.2% + 7.5%)"},
      {LangPortuguese, u"Tamanho do bloco de dados : 4000 Byte(s) (25.0%)",
       u"Tamanho do bloco de sistema : 0 Byte(s) (0.0%)", u"Tamanho do bloco : 48 + 1200 Byte(s) (1.2% + 7.5%)"},
  };
  for (const auto& c : cases) {
    LanguageGuard language(c.language);
    RecordingSink sink;
    OperationReport report(ReportMessages, 0, 100, &sink);
    // 4000 of 16000 bytes gives 25.0%, and the used size is returned.
    EXPECT_EQ(ReportDataBlockSize(16000, report, 4000), 4000);
    EXPECT_EQ(ReportSystemBlockSize(0, report, 0), 0);  // no capacity: no division by zero
    // 48 of 4096 is 1.17%, shown as 1.2%; 1200 of 16000 is 7.5%.
    ReportProgramBlockSize(4096, 1200, report, 48, 16000);
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(sink.lines[0], c.data);
    EXPECT_EQ(sink.lines[1], c.system);
    EXPECT_EQ(sink.lines[2], c.program);
  }
  // A size against zero capacity reads as full rather than dividing by zero.
  EXPECT_EQ(FormatSizePercent(5, 0), u"100.0");
}

TEST(OperationReport, NetworkProgressFormula) {
  const struct {
    // Case one: base 3 done 3 is 7 of the items 0..10, so 0 + 7 * 100 / 10 = 70.
    int from, to, first, last, base, done, expected;
  } cases[] = {
      {0, 100, 0, 10, 4, 3, 70},
      {33, 66, 0, 10, 4, 3, 56},   // 33 + 7 * 33 / 10
      {0, 100, 5, 10, 0, 0, 0},    // below 0 shows 0
      {50, 100, 0, 1, 3, 0, 100},  // above 100 shows 100
      {0, 40, 0, 0, 0, 0, 40},     // an empty item range counts as complete
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    OperationReport report(ReportProgress, c.from, c.to, &sink);
    // The item range is set directly, overriding the one the constructor copies from the percent
    // range.
    report.itemFirst = c.first;
    report.itemLast = c.last;
    report.itemBase = c.base;
    ReportNetworkProgress(report, u"MAIN (OB1)", 7, c.done);
    ASSERT_EQ(sink.progress.size(), 1u);
    EXPECT_EQ(sink.progress[0].text, u"MAIN (OB1), NETWORK 7");
    EXPECT_EQ(sink.progress[0].percent, c.expected) << c.from << ".." << c.to << " base " << c.base;
    EXPECT_EQ(sink.progress[0].second, 100);
  }
}

// A report destroyed without End still closes its progress at the top of its range and writes the
// total, counting errors in scopes left open.
TEST(OperationReport, ClosingProgressAndEndOnUnwinding) {
  RecordingSink sink;
  {
    OperationReport report(ReportProgress | ReportMessages, 0, 50, &sink);
    // The constructor starts the item range as the percent range 0..50.
    EXPECT_EQ(report.itemFirst, 0);
    EXPECT_EQ(report.itemLast, 50);
    report.PushErrorScope();
    report.CountError();
    // Left without End and with the scope open, as an operation left by an exception would.
  }
  ASSERT_EQ(sink.progress.size(), 1u);
  EXPECT_EQ(sink.progress[0].text, u"");
  EXPECT_EQ(sink.progress[0].percent, 50);
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0].substr(0, 7), u"Total 1");
}
