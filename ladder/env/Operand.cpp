/*
 * Turns operand texts into their parts and back, and packs resolved operand codes into 32-bit
 * words. Tokenise cuts a text into a prefix token and then runs of letters and of digits, with "."
 * as a token of its own. ParseOperand then peels off the optional bit, index register and "K"
 * group pairs until only prefix, name and offset remain. FormatOperand writes the parts in that
 * same order. The word half puts each OperandCode field into a fixed bit field of the standard or
 * FX layout, checked in EncodeOperandCode and DecodeOperandCode and unchecked in PackOperandWord
 * and UnpackOperandWord.
 */
#include "env/Operand.h"

#include "env/Exceptions.h"
#include "env/ManagerVar.h"
#include "env/NumberText.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// A successful parse drops at most six tokens (bit, index register, group) and keeps three,
// so a text with more tokens than this is refused without reading further.
constexpr size_t MaxOperandTokens = 9;

// The tokens of one operand text, held in one reused character buffer (tokens only ever grow
// at the end, so each is a contiguous range of it).
struct OperandTokens {
  // A token as a start and length in Chars. Views into Chars are only taken once tokenising is
  // done, because appending may move the buffer.
  struct Range {
    size_t Begin;
    size_t Length;
  };
  std::u16string Chars;
  Range Items[MaxOperandTokens + 1];
  // Tokens started so far. Overflow is set once a start would pass the end of Items; after that,
  // appends are dropped and ParseOperand refuses the text.
  size_t Count = 0;
  bool Overflow = false;

  void Reset() {
    Chars.clear();
    Count = 0;
    Overflow = false;
  }
  void Start() {
    // Count equals the size of Items here, so starting another token would write past the array.
    if (Count > MaxOperandTokens) {
      Overflow = true;
      return;
    }
    Items[Count++] = Range{Chars.size(), 0};
  }
  void Start(std::u16string_view text) {
    Start();
    for (char16_t c : text) Append(c);
  }
  void Append(char16_t c) {
    if (Overflow) return;
    Chars.push_back(c);
    // Appending always extends the token started last. Tokenise starts the name token before its
    // loop, so Count - 1 is valid.
    ++Items[Count - 1].Length;
  }
  bool LastEmpty() const { return Items[Count - 1].Length == 0; }
  std::u16string_view operator[](size_t i) const { return std::u16string_view(Chars).substr(Items[i].Begin, Items[i].Length); }
};

bool IsUpperLetter(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit09(char16_t c) { return c >= u'0' && c <= u'9'; }

// Example: "&D10z1" gives "&", "D", "10", "Z", "1".
void Tokenise(std::u16string_view text, OperandTokens& tokens) {
  tokens.Reset();
  size_t i = 0;
  if (!text.empty()) {
    // Token 0 is always the prefix ("&", "*" or empty), so the name is token 1. An empty text
    // starts no prefix and ends with two tokens, which ParseOperand refuses.
    if (text[0] == u'&' || text[0] == u'*') {
      tokens.Start(text.substr(0, 1));
      i = 1;
    } else {
      tokens.Start();
    }
  }
  tokens.Start();
  bool digits = false;
  for (; i < text.size() && !tokens.Overflow; ++i) {
    // ASCII lower-case letters are upper-cased by subtracting 32, so "x10" and "X10" give the same
    // tokens. Characters that are no letter, digit or "." add nothing.
    const char16_t c = (text[i] >= u'a' && text[i] <= u'z') ? char16_t(text[i] - 32) : text[i];
    if (IsUpperLetter(c)) {
      // A letter after a digit run opens a new token, so "D0Z1" splits as "D", "0", "Z", "1".
      if (digits) {
        tokens.Start();
        digits = false;
      }
      tokens.Append(c);
    } else if (IsDigit09(c)) {
      if (digits) {
        tokens.Append(c);
      } else if (tokens.LastEmpty() && i + 1 < text.size()) {
        tokens.Append(c);
      } else {
        tokens.Start();
        tokens.Append(c);
        digits = true;
      }
    } else if (c == u'.') {
      // A "." right after letters gets the offset "0" first, so "M.3" yields the same tokens as
      // "M0.3".
      if (!digits) tokens.Start(u"0");
      tokens.Start(u".");
      digits = false;
    }
  }
  // A text that ends without a digit run gets a closing "0". "M" reads as "M0", and "M0." gets the
  // bit text "0".
  if (!digits) tokens.Start(u"0");
}

}  // namespace

// Trace of "K4M0.3": the tokens are "", "K", "4", "M", "0", ".", "3". Peeling the bit leaves five
// tokens, and the group leaves three, with name "M" and offset "0". Each pair is peeled only while
// more than four tokens remain.
bool OperandAddress::ParseOperand(std::u16string_view text) {
  // The tokens skip what is no letter, digit or ".": unread bytes would read as nothing.
  if (HoldsUnreadBytes(text)) return false;
  // Each thread reuses its own buffer across calls, so repeated parses need not allocate.
  thread_local OperandTokens tokens;
  Tokenise(text, tokens);
  if (tokens.Overflow || tokens.Count == 0) return false;
  const std::u16string_view first = tokens[0];
  if (first == u"&") {
    Kind = KindAddressOf;
  } else if (first == u"*") {
    Kind = KindPointer;
  } else {
    Kind = KindDirect;
  }
  size_t begin = 0;  // the group count removes tokens 1 and 2; `begin` skips them below
  size_t n = tokens.Count;
  BitText.clear();
  // The bit stands last in the text, so it is peeled first, then the "Z"/"V" pair before it.
  // "D0Z1.3" goes from seven tokens to five to three.
  if (n > 4 && tokens[n - 2] == u".") {
    BitText.assign(tokens[n - 1]);
    n -= 2;
  }
  IndexRegister = IndexNone;
  if (n > 4 && (tokens[n - 2] == u"Z" || tokens[n - 2] == u"V")) {
    int32_t reg = 0;
    if (!ParseWideInt(tokens[n - 1], reg) || reg < 0 || reg > 7) return false;
    // The "V" registers follow the eight "Z" ones, so "V3" is 11.
    IndexRegister = tokens[n - 2] == u"V" ? reg + 8 : reg;
    n -= 2;
  }
  GroupCount = -1;
  // "K" must be token 1, right after the prefix. Name and offset then sit at tokens 3 and 4, which
  // begin = 2 selects.
  if (n > 4 && tokens[1] == u"K") {
    int32_t count = 0;
    if (!ParseWideInt(tokens[2], count) || count < 1 || count > 8) return false;
    GroupCount = count;
    begin = 2;
    n -= 2;
  }
  // Exactly prefix, name and offset must remain; any leftover pair refuses the text.
  if (n != 3) return false;
  Name.assign(tokens[begin + 1]);
  OffsetText.assign(tokens[begin + 2]);
  if (IndexRegister != IndexNone) {
    // An index register is refused with "&" or "*"; a direct operand that has one becomes
    // KindIndexed.
    if (Kind != KindDirect) return false;
    Kind = KindIndexed;
  }
  return true;
}

bool AppendIndexRegisterSuffix(int32_t indexRegister, std::u16string& text) {
  if (indexRegister == IndexNone) return true;
  if (indexRegister < 0 || indexRegister > 15) return false;
  text.push_back(indexRegister < 8 ? u'Z' : u'V');
  const int32_t digit = indexRegister % 8;
  // Registers 0 and 8 print as a bare "Z" and "V". ParseOperand reads a bare "Z" back as Z0
  // because Tokenise adds a closing "0".
  if (digit != 0) text.push_back(char16_t(u'0' + digit));
  return true;
}

// Both checks come before text.assign, so a false return leaves text as it was.
bool FormatOperand(const OperandAddress& operand, std::u16string& text) {
  const char16_t* prefix = nullptr;
  switch (operand.Kind) {
    case KindAddressOf: prefix = u"&"; break;
    case KindPointer: prefix = u"*"; break;
    case KindDirect:
    case KindIndexed: prefix = u""; break;
    default: return false;
  }
  if (operand.IndexRegister != IndexNone && (operand.IndexRegister < 0 || operand.IndexRegister > 15)) return false;
  text.assign(prefix);
  if (operand.GroupCount != -1) {
    text.push_back(u'K');
    std::u16string count;
    FormatIntInBaseTo(operand.GroupCount, 10, 0, u'0', count);
    text.append(count);
  }
  text.append(operand.Name);
  text.append(operand.OffsetText);
  // The register was checked above, so the suffix cannot fail here.
  AppendIndexRegisterSuffix(operand.IndexRegister, text);
  if (!operand.BitText.empty()) {
    text.push_back(u'.');
    text.append(operand.BitText);
  }
  return true;
}

// ---- Operand words ---------------------------------------------------------------------

namespace {

// A bit field by its lowest bit and its width. Put cuts a value to Bits, so a value too large
// turns into another one; EncodeOperandCode checks with Fits first.
struct Field {
  int Shift;
  int Bits;
};
// Standard layout: kind 0-3, slot 4-7, width 8-11, bit 12-15, offset 16-31.
constexpr Field StdKind{0, 4}, StdSlot{4, 4}, StdWidth{8, 4}, StdBit{12, 4}, StdOffset{16, 16};
// FX layout: kind 0-1, width 2-3, group 4-6, slot 7-11, index 12-15, bit 16-18, offset 19-31.
constexpr Field FxKind{0, 2}, FxWidth{2, 2}, FxGroup{4, 3}, FxSlot{7, 5}, FxIndex{12, 4}, FxBit{16, 3},
    FxOffset{19, 13};

// The branch avoids shifting 1u by 32, which C++ leaves undefined.
uint32_t Mask(Field f) { return f.Bits >= 32 ? 0xFFFFFFFFu : ((1u << f.Bits) - 1u); }
int32_t Get(uint32_t word, Field f) { return int32_t((word >> f.Shift) & Mask(f)); }
uint32_t Put(int32_t value, Field f) { return (uint32_t(value) & Mask(f)) << f.Shift; }
// Negative values never fit.
bool Fits(int32_t value, Field f) { return value >= 0 && uint32_t(value) <= Mask(f); }
bool ValidWidth(int32_t width) { return width >= 0 && width <= 3; }

// Unchecked packing of both layouts with the kind code as given.
uint32_t PackFields(const OperandCode& c, int32_t fxMode, int32_t kindCode) {
  // Standard example: kind code 1, slot 3, width 2, bit 0, offset 100 gives 1 | 3<<4 | 2<<8 |
  // 100<<16 = 6554161. Each layout's fields together cover all 32 bits.
  if (fxMode == 0) {
    return Put(kindCode, StdKind) | Put(c.Slot, StdSlot) | Put(c.Width, StdWidth) | Put(c.Bit, StdBit) |
           Put(c.Offset, StdOffset);
  }
  return Put(kindCode, FxKind) | Put(c.Width, FxWidth) | Put(c.GroupCode, FxGroup) | Put(c.Slot, FxSlot) |
         Put(c.IndexRegister, FxIndex) | Put(c.Bit, FxBit) | Put(c.Offset, FxOffset);
}

// Returns the raw kind code and leaves Kind to the caller. The standard layout has no group or
// index field, so both are set to 0.
int32_t UnpackFields(uint32_t word, int32_t fxMode, OperandCode& c) {
  if (fxMode == 0) {
    c.Slot = Get(word, StdSlot);
    c.Width = Get(word, StdWidth);
    c.Bit = Get(word, StdBit);
    c.Offset = Get(word, StdOffset);
    c.GroupCode = 0;
    c.IndexRegister = 0;
    return Get(word, StdKind);
  }
  c.Width = Get(word, FxWidth);
  c.GroupCode = Get(word, FxGroup);
  c.Slot = Get(word, FxSlot);
  c.IndexRegister = Get(word, FxIndex);
  c.Bit = Get(word, FxBit);
  c.Offset = Get(word, FxOffset);
  return Get(word, FxKind);
}

// Kind value to the layout's kind code, or -1 when the layout has none.
int32_t KindToCode(int32_t fxMode, int32_t kind) {
  if (fxMode == 0) {
    switch (kind) {
      case KindAddressOf: return 0;
      case KindDirect: return 1;
      case KindPointer: return 2;
      default: return -1;
    }
  }
  if (fxMode == 1) {
    switch (kind) {
      case KindDirect: return 0;
      case KindIndexed: return 1;
      default: return -1;
    }
  }
  return -1;
}

}  // namespace

bool LayoutHasKind(int32_t fxMode, int32_t kind) { return KindToCode(fxMode, kind) >= 0; }

void DecodeOperandCode(uint32_t word, const ManagerVar& library, OperandCode& code) {
  const int32_t fxMode = library.FxMode;
  // With no word layout, code is left untouched.
  if (!HasWordLayout(fxMode)) return;
  // The result is built aside and copied at the end, so a throw leaves code as it was.
  OperandCode result;
  const int32_t kindCode = UnpackFields(word, fxMode, result);
  static constexpr int32_t StdKinds[] = {KindAddressOf, KindDirect, KindPointer};
  static constexpr int32_t FxKinds[] = {KindDirect, KindIndexed};
  if (fxMode == 0) {
    // The standard kind field holds 0..15 and the FX one 0..3, but only the codes listed in the
    // arrays are defined.
    if (kindCode > 2) throw ExceptionLogicError();
    result.Kind = StdKinds[kindCode];
  } else {
    if (kindCode > 1) throw ExceptionLogicError();
    result.Kind = FxKinds[kindCode];
  }
  code = result;
}

void EncodeOperandCode(const ManagerVar& library, const OperandCode& code, uint32_t& word) {
  const int32_t fxMode = library.FxMode;
  if (!HasWordLayout(fxMode)) return;
  const int32_t kindCode = KindToCode(fxMode, code.Kind);
  if (kindCode < 0) throw ExceptionLogicError();
  // A field wider than its bits would silently turn into another operand: refuse it.
  bool fits = false;
  // The standard bit field has four bits, but only 0..7 is accepted, a bit inside one byte.
  // ValidWidth also limits the four-bit standard width field to 0..3.
  if (fxMode == 0) {
    fits = Fits(code.Slot, StdSlot) && ValidWidth(code.Width) && code.Bit >= 0 && code.Bit <= 7 &&
           Fits(code.Offset, StdOffset);
  } else {
    fits = Fits(code.Slot, FxSlot) && ValidWidth(code.Width) && Fits(code.Bit, FxBit) &&
           Fits(code.Offset, FxOffset) && Fits(code.GroupCode, FxGroup) && Fits(code.IndexRegister, FxIndex);
  }
  if (!fits) throw ExceptionLogicError();
  word = PackFields(code, fxMode, kindCode);
}

void UnpackOperandWord(uint32_t word, int32_t fxMode, OperandCode& code) {
  OperandCode result;
  // Any nonzero fxMode unpacks as FX, and Kind takes the raw code. Because the fields cover all 32
  // bits, PackOperandWord on the result gives the same word back.
  result.Kind = UnpackFields(word, fxMode == 0 ? 0 : 1, result);
  code = result;
}

void PackOperandWord(const OperandCode& code, int32_t fxMode, uint32_t& word) {
  word = PackFields(code, fxMode == 0 ? 0 : 1, code.Kind);
}

} }  // namespace Tovra::VarnSoft
