// VarnPanel's reading of a PLC type's instruction library ("ManagerFun_<suffix>.xml"): the
// organisation, STL and LAD units, the conversion rules and the tables derived from them.
// The panel editor only builds and checks it; nothing reads the tables after the load.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class QXmlStreamReader;

namespace Tovra { inline namespace VarnPanel {

// Bits of an operand's Const attribute.
enum DataTypeBits : int32_t {
  kTypeBit = 0x001, kTypeByte = 0x002, kTypeWord = 0x004, kTypeDword = 0x008, kTypeSint = 0x010, kTypeInt = 0x020,
  kTypeDint = 0x040, kTypeUsint = 0x080, kTypeUint = 0x100, kTypeUdint = 0x200, kTypeReal = 0x400,
};

struct FunOperand {
  QString Name;
  QString Capacity;
  int32_t Const = -1;
  int32_t Marker = 0;
};

struct OrgUnit {
  QString Name, Comment, Parent;
  int32_t Type = -1;
  int32_t Node = -1;
  QList<FunOperand> Operands;
};

struct StlUnit {
  QString Name, Comment, Parent;
  int32_t Slot = -1;
  QList<FunOperand> Operands;
};

struct LadUnit {
  QString Name, Comment, Parent;
  int32_t Look = -1;
  QString Keyword;
  QString GroupName;
  QStringList PowerIn, PowerOut;
  QList<FunOperand> OperandId, OperandIn, OperandOut;
};

struct ConvertItem {
  int32_t Id = -1;
  QString Name;
  QString Key;
};

struct ConvertRule {
  QList<ConvertItem> Left, Right;
};

enum LadVariantFlags : int32_t { kVariantT = 0x01, kVariantB = 0x02, kVariantW = 0x04, kVariantD = 0x08, kVariantP = 0x10 };

struct LadVariant {
  int32_t Flags = 0;
  int32_t Index = -1;
};

struct LadGroupEntry {
  QString Name;
  QList<LadVariant> Variants;
  QString Text;
  int32_t Flags = 0;
};

struct LadGroup {
  QString Parent;
  QList<LadGroupEntry> Entries;
};

class FunLibrary {
 public:
  FunLibrary();

  // Reads, commits and derives; raises ExceptionError on the first failure. A failure while
  // reading leaves the tables as they were.
  void Load(const QString& path, int32_t subroutineCount);

  int32_t SubroutineCount = 0;
  int32_t FxMode = 0;
  QString SbrComment, SbrParent;
  QString LadFxNameLd, LadFxNameLdi, LadFxNameLdp, LadFxNameLdf, LadFxNameInv, LadFxNameCoil;
  QList<OrgUnit> OrgUnits;
  QList<StlUnit> StlUnits;
  QList<LadUnit> LadUnits;
  QStringList OrgParents, StlParents, LadParents;
  int32_t IndexAnd = -1, IndexOr = -1, IndexLps = -1, IndexLrd = -1, IndexLpp = -1;
  QList<ConvertRule> ConvertStl, ConvertLad;
  QList<ConvertRule> ConvertStlReverse, ConvertLadReverse;
  QStringList NameList;
  QString StlNameText;
  QList<LadGroup> LadGroups;

 private:
  struct ParseArea {
    int32_t State = 0;
    int32_t FxMode = 0;
    QString SbrComment, SbrParent;
    QString LadFxNameLd, LadFxNameLdi, LadFxNameLdp, LadFxNameLdf, LadFxNameInv, LadFxNameCoil;
    QString Power;
    FunOperand Operand;
    OrgUnit Org;
    StlUnit Stl;
    LadUnit Lad;
    QList<OrgUnit> OrgUnits;
    QList<StlUnit> StlUnits;
    QList<LadUnit> LadUnits;
    ConvertItem Item;
    ConvertRule Rule;
    QList<ConvertRule> ConvertStl, ConvertLad;
  };

  void ResetParseArea();
  void ReadStartElement(const QString& path, const QXmlStreamReader& reader);
  void ReadEndElement(const QString& path, const QXmlStreamReader& reader);

  void AddSubroutineUnits();
  void XmlCreateSys();
  void BuildParentLists();
  void XmlCreateConvert();
  void BuildNameList();
  void BuildStlNameText();
  void BuildLadGroups();

  ParseArea parse_;
};

} }  // namespace Tovra::VarnPanel
