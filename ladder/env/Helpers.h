// Small shared helpers: byte order of packet data, the protocol CRC (Crc16.h), texts, numbered
// instruction names, narrow text (code page 936), the PLC password field, the clipboard and
// rectangles. None of them throws; a failure is a false result with the output untouched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "env/Crc16.h"

namespace Tovra { inline namespace VarnSoft {

// Byte order: every 2-, 4- or 8-byte item of [begin, end) is reversed in place. False, and
// nothing changed, when the length is not a multiple of the item size.
bool SwapBytes16(uint8_t* begin, uint8_t* end);
bool SwapBytes32(uint8_t* begin, uint8_t* end);
bool SwapBytes64(uint8_t* begin, uint8_t* end);
inline bool SwapBytes16(std::vector<uint8_t>& bytes) { return SwapBytes16(bytes.data(), bytes.data() + bytes.size()); }
inline bool SwapBytes32(std::vector<uint8_t>& bytes) { return SwapBytes32(bytes.data(), bytes.data() + bytes.size()); }
inline bool SwapBytes64(std::vector<uint8_t>& bytes) { return SwapBytes64(bytes.data(), bytes.data() + bytes.size()); }

// Texts. The separator of SplitString must not be empty (an empty one gives the whole text).
void JoinStrings(std::u16string& out, const std::vector<std::u16string>& parts, std::u16string_view separator);
void SplitString(std::vector<std::u16string>& out, std::u16string_view text, std::u16string_view separator);
// The lines of a text typed into a multi-line editor, whatever ends its lines (CR LF, LF or a
// lone CR): an empty text has no line, a text that ends with a line break has an empty last line.
void SplitTextLines(std::vector<std::u16string>& out, std::u16string_view text);

// A coloured length of a drawn text: the painter sets the colour.
struct ColourSpan {
  int32_t Length = 0;
  int32_t Colour = 0;
};

// Numbered names: name, "#", decimal number; the number 0 is the bare name.
void ComposeNumberedName(std::u16string& out, std::u16string_view name, int32_t number);
// Appends the name and then "#"+number (nothing for 0) to out, with one span for each piece.
void AppendNumberedNameSegments(int32_t number, std::u16string& out, std::u16string_view name,
                                std::vector<ColourSpan>& spans);
// Cuts the text at its last "#"; the number is 0 when none can be read or it is out of range.
void SplitNumberedName(std::u16string& name, std::u16string_view text, int32_t& number);

// Upper-cases a to z only.
std::u16string ToUpperCopy(std::u16string_view text);

// Narrow text is code page 936 (with its GB18030 forms for what 936 cannot hold).
bool WideToNarrow(std::u16string_view text, std::string& out);
bool NarrowToWide(std::string_view text, std::u16string& out);

bool FormatWideUnsigned(uint32_t value, std::u16string& out);

// The 16-byte password field: the narrow bytes, then 0xFF up to 16. False when the text does
// not convert or its narrow form is longer than 16 bytes.
bool MakePasswordField(std::vector<uint8_t>& out, std::u16string_view password);

// The clipboard as the program sees it. The windows plug in their implementation; the tests
// use MemoryClipboard. Each call of the helpers opens it, acts and closes it again.
class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // A format number for a private format name; 0 when it cannot be registered.
  virtual unsigned RegisterFormat(std::u16string_view name) = 0;
  // Empty the clipboard, then put one item; false when the memory cannot be had.
  virtual bool PutText(std::u16string_view text) = 0;
  virtual bool PutData(unsigned format, const std::vector<uint8_t>& data) = 0;
  // False when the clipboard holds no item of that kind.
  virtual bool GetText(std::u16string& out) = 0;
  virtual bool GetData(unsigned format, std::vector<uint8_t>& out) = 0;
};

// An in-memory clipboard holding one item; its failure switches let tests reach every path.
class MemoryClipboard : public ClipboardBackend {
 public:
  bool FailOpen = false;
  bool FailPut = false;
  bool FailRegister = false;
  int OpenCount = 0;  // opened and not yet closed

  bool Open() override;
  void Close() override;
  unsigned RegisterFormat(std::u16string_view name) override;
  bool PutText(std::u16string_view text) override;
  bool PutData(unsigned format, const std::vector<uint8_t>& data) override;
  bool GetText(std::u16string& out) override;
  bool GetData(unsigned format, std::vector<uint8_t>& out) override;

  // The raw item, as another program would see it.
  bool HasText = false;
  std::u16string Text;
  unsigned DataFormat = 0;
  std::vector<uint8_t> Data;

 private:
  std::vector<std::u16string> formats_;
};

// The clipboard in use (none: every clipboard helper fails).
void SetClipboardBackend(ClipboardBackend* backend);
// Registers the private format "RUNGMO" with the clipboard in use; start-up calls it once.
// The result (0 when it failed) is kept as the private format.
unsigned RegisterPrivateClipboardFormat();
unsigned PrivateClipboardFormat();

bool SetClipboardText(std::u16string_view text);
bool GetClipboardText(std::u16string& out);
// A private block: 32-bit little-endian byte count, then the bytes.
bool SetClipboardBytes(const std::vector<uint8_t>& bytes);
bool GetClipboardBytes(std::vector<uint8_t>& out);

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};
void NormalizeRect(Rect& rect);
// The rectangle moved by (dx, dy).
inline Rect Shifted(Rect r, int32_t dx, int32_t dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

} }  // namespace Tovra::VarnSoft
