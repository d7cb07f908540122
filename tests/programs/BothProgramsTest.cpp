// VarnSoft's core and VarnPanel's library in one program. Both name classes ExceptionError,
// FunOperand and PlcTypeDescription, each of its own shape: in one namespace they would not
// compile together, and linked apart into one program their inline members and type
// information would stand in for each other's.
#include <gtest/gtest.h>

#include <QList>
#include <vector>

#include "env/Exceptions.h"
#include "env/ManagerFun.h"
#include "env/PlcType.h"
#include "lib/ExceptionError.h"
#include "lib/FunLibrary.h"
#include "lib/PlcTypeEntry.h"

namespace {

namespace Soft = Tovra::VarnSoft;
namespace Panel = Tovra::VarnPanel;

// A handler for one program's error never takes the other's.
TEST(BothPrograms, EachProgramCatchesOnlyItsOwnErrors) {
  bool softCaught = false;
  try {
    try {
      throw Panel::ExceptionError("XmlOpenError", QStringLiteral("File Name: a.xml"));
    } catch (const Soft::ExceptionError&) {
      softCaught = true;
    }
  } catch (const Panel::ExceptionError& e) {
    EXPECT_EQ(e.Key(), QByteArray("XmlOpenError"));
    EXPECT_EQ(e.Detail(), QStringLiteral("File Name: a.xml"));
  }
  EXPECT_FALSE(softCaught);

  bool panelCaught = false;
  try {
    try {
      throw Soft::ExceptionLogicError(u"\r\n  row 7");
    } catch (const Panel::ExceptionError&) {
      panelCaught = true;
    }
  } catch (const Soft::ExceptionError& e) {
    EXPECT_NE(e.Message().find(u"\r\n  row 7"), std::u16string::npos);
  }
  EXPECT_FALSE(panelCaught);
}

// Copies of the records of the same name go through each program's own members.
TEST(BothPrograms, RecordsOfTheSameNameKeepTheirOwnShape) {
  const std::vector<Soft::FunOperand> softOperands{{u"IN", u"IB,QB", 4, 1}};
  QList<Panel::FunOperand> panelOperands{{QStringLiteral("IN"), QStringLiteral("IB,QB"), 4, 1}};
  const std::vector<Soft::FunOperand> softCopy = softOperands;
  const QList<Panel::FunOperand> panelCopy = panelOperands;
  EXPECT_EQ(softCopy[0].Name, u"IN");
  EXPECT_EQ(softCopy[0].Capacity, u"IB,QB");
  EXPECT_EQ(softCopy[0].Const, 4);
  EXPECT_EQ(panelCopy[0].Name, QStringLiteral("IN"));
  EXPECT_EQ(panelCopy[0].Capacity, QStringLiteral("IB,QB"));
  EXPECT_EQ(panelCopy[0].Marker, 1);

  Soft::PlcTypeDescription softType;
  softType.Name = u"ZR50";
  softType.SystemBlock.SizePage = 10;
  Panel::PlcTypeDescription panelType;
  panelType.PlcName = QStringLiteral("ZR50");
  panelType.ProgramBlock.SizeBinaryLcd = 65536;
  const Soft::PlcTypeDescription softTypeCopy = softType;
  const Panel::PlcTypeDescription panelTypeCopy = panelType;
  EXPECT_EQ(softTypeCopy.Name, u"ZR50");
  EXPECT_EQ(softTypeCopy.SystemBlock.SizePage, 10);
  EXPECT_EQ(panelTypeCopy.PlcName, QStringLiteral("ZR50"));
  EXPECT_EQ(panelTypeCopy.ProgramBlock.SizeBinaryLcd, 65536u);
}

}  // namespace
