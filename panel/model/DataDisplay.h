// The panel project: display size, view settings, pages of display elements ("units"), the
// bitmap library, the default font and the password page, with the edit operations that the
// commands, the canvas and the manager tree run on it. Every type is a plain value: copying
// copies everything beneath it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace Tovra { inline namespace VarnPanel {

// The head of every unit.
struct EditBase {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Show = 1;    // 1 shown, 0 hidden
  int32_t Invert = 0;  // 1 drawn inverted
  bool operator==(const EditBase&) const = default;
};

// A unit's font, and the project's default font. Weights keep the scale of the project file:
// 50 normal, 75 bold. Any size is kept as stored; the sizes a panel image can carry are the
// image builder's to decide (kMaxFontSize).
struct EditFont {
  // Copies the font of the environment record.
  EditFont();
  EditFont(QString family, int32_t size, int32_t weight, bool italic)
      : FontFamily(std::move(family)), FontSize(size), FontWeight(weight), FontItalic(italic) {}

  QString FontFamily;
  int32_t FontSize = 10;
  int32_t FontWeight = 50;
  bool FontItalic = false;
  // Family compared exactly, case included; the image shares font blocks by this equality.
  bool operator==(const EditFont&) const = default;
};

// Address texts of the PLC values that move, show and invert an animated unit.
struct EditAnimation {
  QString VarX;
  QString VarY;
  QString VarShow;
  QString VarInvert;
  bool operator==(const EditAnimation&) const = default;
};

struct EditVariable : EditBase {
  EditFont Font;
  int32_t EditEnable = 1;  // 0 disabled, 1 enabled, 2 enabled after the panel password
  bool EditAuto = true;
  int32_t EditDepth = 1;
  int32_t ConstType = 5;  // 0 BOOL .. 9 UDINT
  int32_t CharWidth = 6;
  int32_t Digit = 0;
  int32_t ValueMin = -30000;
  int32_t ValueMax = 30000;
  QString Address;
  bool operator==(const EditVariable&) const = default;
};

struct EditTextList : EditBase {
  EditFont Font;
  int32_t EditEnable = 1;
  bool EditLoop = true;
  QString Address;
  QStringList Texts;
  bool operator==(const EditTextList&) const = default;
};

struct EditBitmapList : EditBase {
  int32_t EditEnable = 1;
  bool EditLoop = true;
  QString Address;
  QStringList Names;
  bool operator==(const EditBitmapList&) const = default;
};

struct EditStaticText : EditBase {
  EditFont Font;
  QString Text;
  bool operator==(const EditStaticText&) const = default;
};

struct EditAnimationText : EditStaticText {
  EditAnimation Animation;
  bool operator==(const EditAnimationText&) const = default;
};

struct EditStaticBitmap : EditBase {
  QString Name;  // a LibraryBitmap's name; nothing here checks that it exists
  bool operator==(const EditStaticBitmap&) const = default;
};

struct EditAnimationBitmap : EditStaticBitmap {
  EditAnimation Animation;
  bool operator==(const EditAnimationBitmap&) const = default;
};

struct EditStaticProgressBar : EditBase {
  int32_t Width = 32;
  int32_t Height = 8;
  int32_t ValueMin = 0;
  int32_t ValueMax = 100;
  QString Address;
  bool operator==(const EditStaticProgressBar&) const = default;
};

struct EditAnimationProgressBar : EditStaticProgressBar {
  EditAnimation Animation;
  bool operator==(const EditAnimationProgressBar&) const = default;
};

struct EditDate : EditBase {
  EditFont Font;
  int32_t EditEnable = 1;
  bool operator==(const EditDate&) const = default;
};

struct EditTime : EditBase {
  EditFont Font;
  int32_t EditEnable = 1;
  bool operator==(const EditTime&) const = default;
};

// One unit: exactly one of the eleven element kinds. The alternatives stand in the order of
// their kind codes "1" to "9", "A", "B", so the code follows from the index.
using Unit = std::variant<EditVariable, EditTextList, EditBitmapList, EditStaticText, EditAnimationText, EditStaticBitmap,
                          EditAnimationBitmap, EditStaticProgressBar, EditAnimationProgressBar, EditDate, EditTime>;

// The unit kinds that carry a font (the text kinds), and those that carry an animation.
template <class Kind>
concept HasFont = requires(Kind k) { k.Font; };
template <class Kind>
concept HasAnimation = requires(Kind k) { k.Animation; };

constexpr int kUnitKindCount = static_cast<int>(std::variant_size_v<Unit>);
// The kind codes in kind order.
constexpr char kUnitKindCodes[kUnitKindCount + 1] = "123456789AB";

// The kind code of a unit ('1' .. '9', 'A', 'B').
char UnitKindCode(const Unit& unit);
// A default unit of the kind code, or none for any other character.
std::optional<Unit> MakeDefaultUnit(char code);

const EditBase& UnitBase(const Unit& unit);
EditBase& UnitBase(Unit& unit);

// One picture of the bitmap library: one bit per pixel, column by column from the left,
// (Height + 7) / 8 bytes per column, bit 0 the topmost row of its byte, a set bit dark.
struct LibraryBitmap {
  QString Name;
  int32_t Width = 0;
  int32_t Height = 0;
  QByteArray Pixels;
  bool operator==(const LibraryBitmap&) const = default;
};

// Bytes that a bitmap of that size needs; -1 for a negative size.
int64_t BitmapByteCount(int32_t width, int32_t height);

struct DataPage {
  int32_t GroupMask = 1;  // bit 15 marks the password page that the image adds on its own
  std::vector<Unit> Units;
  bool operator==(const DataPage&) const = default;
};

// The unit index that stands for the page itself.
constexpr int32_t kPageItself = 0xFFFF;

inline int32_t MakeSelection(int32_t page, int32_t unit) { return static_cast<int32_t>((static_cast<uint32_t>(page) << 16) | (static_cast<uint32_t>(unit) & 0xFFFFu)); }

class DataDisplay {
 public:
  int32_t Width = 128;
  int32_t Height = 64;
  int32_t Scale = 3;
  bool Grid = false;
  int32_t GridWidth = 8;
  int32_t GridHeight = 16;
  // Page index << 16 | unit index; unit index 0xFFFF (or any index past the page's units)
  // names the page itself; negative names nothing.
  int32_t UnitSelection = 0;
  std::vector<DataPage> Pages;
  std::vector<LibraryBitmap> Bitmaps;
  EditFont Font;
  QString PassTitle;
  QString Password;  // decimal digits as typed

  bool operator==(const DataDisplay&) const = default;

  // The page of the selection's page index (read as signed 16 bits), whatever its unit index.
  DataPage* CurrentPage();
  const DataPage* CurrentPage() const;
  // The selected unit; none for a negative selection, a stale page or a unit index past the
  // page's units.
  Unit* CurrentUnit();
  const Unit* CurrentUnit() const;
  // Every unit of the current page, in page order; valid until the page's next structural edit.
  std::vector<Unit*> CurrentPageUnits();

  // After the selected unit, or at the end of the selected page; selects the new unit.
  bool InsertUnit(const Unit& unit);
  // After the selected page (or the page of the selected unit), else at the end; selects it.
  bool AddPage(const DataPage& page);
  bool RemoveSelection();
  bool MoveUp();
  bool MoveDown();

  // Clipboard records (kept with the project file's records): appends the selected unit (1) or
  // page (2) to the buffer; -1, the buffer untouched, with nothing selected.
  int CopySelection(QByteArray& buffer) const;
  // The same, then removes what was copied.
  int CutSelection(QByteArray& buffer);
  // Inserts the unit (kind 1) or adds the page (kind 2) of a clipboard record; false, nothing
  // changed, when the bytes do not read or the unit has no page to go to.
  bool Paste(int kind, const QByteArray& bytes);

 private:
  // The selected page for the operations that read a negative selection as "nothing": its
  // index, or -1.
  int32_t SelectedPageIndex() const;
  // The selected unit index within that page, or -1 when the page itself is selected.
  int32_t SelectedUnitIndex(int32_t page) const;
  bool Move(int32_t step);
};

// The editor's one document.
DataDisplay& GlobalDisplay();

// A default project with one empty page, the page selected.
bool NewProject(DataDisplay& display);
bool NewProject();

} }  // namespace Tovra::VarnPanel
