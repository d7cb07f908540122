// VarnPanel's reading of a PLC type's memory-area library ("ManagerVar_<suffix>.xml"): the
// prefixes of constants, the bit layout of operand words and the memory regions with their
// accesses. It checks the operand texts of panel elements and packs them into 32-bit words.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QXmlStreamReader;

namespace Tovra { inline namespace VarnPanel {

enum AreaKind : int32_t { kAreaDi, kAreaDo, kAreaRi, kAreaRo, kAreaConst, kAreaLocal, kAreaDynamic, kAreaStatic, kAreaCount };
enum WidthCode : int32_t { kWidthBit = 0, kWidthByte = 1, kWidthWord = 2, kWidthDword = 3 };
// Addressing kinds, both of a region's Use and of an operand.
enum UseFlags : int32_t { kUseAddress = 1, kUseDirect = 2, kUsePointer = 4, kUseIndexed = 8 };
// Class flag beyond the addressing kinds: constants accepted.
constexpr int32_t kClassConst = 16;
// Bounds of the numbers of a library that size texts and areas: the digits an operand number is
// filled to and the byte addresses of an area. The programming tool reads the same files with
// the same bounds.
constexpr int32_t kMaxNumberDigits = 32;
constexpr int32_t kMaxAreaAddress = 1 << 20;

struct VarMarker {
  int32_t Begin = 0, End = 0, BitBegin = 0, BitEnd = 0;
  QString Value;
};

struct VarAccess {
  QString Name;
  int32_t Width = 0, Step = 0, Offset = 0;
  QList<VarMarker> Markers;
};

struct VarRegion {
  int32_t Slot = 0;
  QString Name;
  int32_t Area = 0;
  int32_t AreaBegin = 0, AreaEnd = 0;
  int32_t Use = 0;
  int32_t GroupEnable = 0;
  int32_t OffsetBegin = 0, OffsetBase = 10, OffsetLength = 0;
  int32_t BitOffsetBegin = 0, BitOffsetBase = 10, BitOffsetLength = 0;
  QString Comment;
  QList<VarAccess> Accesses;
};

// (position, length) of one field of a packed word; -1 in either half leaves the field out.
struct PackPair {
  int32_t Pos = -1;
  int32_t Length = -1;
};

struct PackVarLayout {
  PackPair Use, Slot, Width, Bit, Offset, K, Z;
};

struct PackInstLayout {
  PackPair Type, Size, Index;
};

// A parsed operand text.
struct PanelOperand {
  int32_t Kind = 0;
  QString AreaText;
  QString NumberText;
  QString BitText;
  int32_t GroupCount = -1;
  int32_t IndexRegister = -1;
};

// The numeric operand before packing.
struct OperandFields {
  int32_t Use = 0, Slot = 0, Width = 0, Offset = 0, Bit = 0, Group = 0, Index = 0;
};

struct AccessClassEntry {
  int32_t Flags = 0;
  int32_t Width = 0;
  QString RegionName;
};

struct AccessClass {
  enum Mode { kNone, kInclude, kExclude };
  int32_t Width = 0;
  int32_t Flags = 0;
  Mode ListMode = kNone;
  QList<AccessClassEntry> Entries;
};

struct AccessMatch {
  int32_t Kinds = 0;
  int Region = -1;
  int Access = -1;
};

class VarLibrary {
 public:
  VarLibrary() = default;

  // Reads, commits and indexes the file; raises ExceptionError. A failure while reading
  // leaves the committed values as they were.
  void Load(const QString& path);

  int32_t FxMode = 0;
  QString Prefix8 = QStringLiteral("8#"), Prefix10 = QStringLiteral("10#"), Prefix16 = QStringLiteral("16#");
  int32_t PrefixAutoBase = 10;
  PackVarLayout PackVar;
  PackInstLayout PackInst;
  QList<VarRegion> Regions;
  // Region indexes per area, in region order, and the input and output regions (Di, Do, Ri, Ro).
  std::array<QList<int>, kAreaCount> AreaIndex;
  QList<int> IoIndex;

  // Rebuilds the area indexes; raises "XmlCreateError" unless there is exactly one Const and
  // exactly one Local region.
  void XmlCreateIndex();
  // "lowest ~ highest" of a constant data type (0 BOOL .. 10 REAL); "LogicError" otherwise.
  QString ValueRangeText(int32_t dataType) const;

  // True, with the packed word, when the operand text is an operand of the class; false, the
  // word untouched, otherwise. A class text that breaks its grammar raises "FormatError".
  bool ResolveAddress(const QString& accessClass, const QString& operandText, uint32_t& word) const;
  // The lines of the operands (and constants) a class accepts, joined by the separator; false
  // when the class accepts nothing here.
  bool DescribeAccess(const QString& accessClass, int32_t dataType, const QString& separator, QString& text) const;

  bool MatchOperand(const VarRegion& region, const VarAccess& access, const PanelOperand& operand, int32_t flags, int32_t width) const;
  bool ComputeFields(const VarRegion& region, const VarAccess& access, const PanelOperand& operand, OperandFields& fields) const;
  bool CheckRange(const VarRegion& region, const VarAccess& access, const OperandFields& fields) const;
  void PackFields(const OperandFields& fields, uint32_t& word) const;
  bool FieldsToOperand(const VarRegion& region, const VarAccess& access, const OperandFields& fields, PanelOperand& operand) const;
  std::pair<QString, QString> AccessRangeTexts(const VarRegion& region, const VarAccess& access) const;
  bool ListAccessMatches(const QString& accessClass, QList<AccessMatch>& matches) const;

 private:
  struct ParseArea {
    int32_t State = 0;
    int32_t FxMode = 0;
    QString Prefix8, Prefix10, Prefix16;
    int32_t PrefixAutoBase = 0;
    VarRegion Region;
    VarAccess Access;
    VarMarker Marker;
    QList<VarRegion> Regions;
  };

  void ResetReader();
  void ReadStartElement(const QString& path, const QXmlStreamReader& reader);
  void ReadEndElement(const QString& path, const QXmlStreamReader& reader);
  // Match, fields and range of one pair; packs into the word on success.
  bool TryPair(const VarRegion& region, const VarAccess& access, const PanelOperand& operand, int32_t flags, int32_t width, uint32_t& word) const;

  ParseArea parse_;
  // The layouts being read keep their values from one load to the next.
  PackVarLayout parsePackVar_;
  PackInstLayout parsePackInst_;
};

// Bits and bytes of a width code; "LogicError" above 3.
int32_t WidthBits(int32_t width);
int32_t WidthBytes(int32_t width);

bool ParseAreaKind(const QString& value, int32_t& area);
int32_t ParseUseFlags(const QString& value);
bool ParseWidthCode(const QString& value, int32_t& width);

// Access class texts such as "Tv:", "Bvz:" or "Wv:+:Vwv:"; "FormatError" on a bad text.
void ParseAccessClass(const QString& text, AccessClass& accessClass);
int32_t ParseAccessClassFlags(const QString& text);

void SplitOperandTokens(const QString& text, QStringList& tokens);
bool ParsePanelOperand(const QString& text, PanelOperand& operand);
bool FormatPanelOperand(const PanelOperand& operand, QString& text);

// Packs the fields by a layout after turning the operand kind into the use code of the
// library's FxMode ("LogicError" for an indexed operand with FxMode 0).
void PackOperand(const OperandFields& fields, const PackVarLayout& layout, int32_t fxMode, uint32_t& word);

// The whole text must be digits of the base once padded on the left with "0" to the digit
// count; false on an empty text, another character or a number beyond 32 bits.
bool ParseNumberInBase(const QString& text, int32_t& value, int32_t base, int32_t digits);
bool ParseDecimalNumber(const QString& text, int32_t& value);
void FormatNumberInBase(int64_t value, QString& text, int32_t base, int32_t digits);

} }  // namespace Tovra::VarnPanel
