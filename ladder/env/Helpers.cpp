/*
 * Small helpers that report failure by a false result. Byte swapping, joining and splitting texts,
 * and numbered names work on plain strings. The clipboard helpers reach one process-wide
 * ClipboardBackend through OpenClipboard, which opens the backend for one call and closes it
 * again. Private byte blocks travel under the format number that RegisterPrivateClipboardFormat
 * stored, which start-up must set first. MemoryClipboard is an in-memory backend holding one item,
 * with switches that force failures.
 */
#include "env/Helpers.h"

#include <algorithm>
#include <atomic>
#include <locale>
#include <sstream>

#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

bool SwapItems(uint8_t* begin, uint8_t* end, size_t itemSize) {
  size_t size = size_t(end - begin);
  // The length is checked before any byte moves, so a false result leaves the data untouched: 6
  // bytes with item size 4 fail.
  if (size % itemSize != 0) return false;
  for (uint8_t* item = begin; item != end; item += itemSize) std::reverse(item, item + itemSize);
  return true;
}

std::u16string Decimal(long long value) { return plat::Utf8ToUtf16(std::to_string(value)); }

}  // namespace

bool SwapBytes16(uint8_t* begin, uint8_t* end) { return SwapItems(begin, end, 2); }
bool SwapBytes32(uint8_t* begin, uint8_t* end) { return SwapItems(begin, end, 4); }
bool SwapBytes64(uint8_t* begin, uint8_t* end) { return SwapItems(begin, end, 8); }

void JoinStrings(std::u16string& out, const std::vector<std::u16string>& parts, std::u16string_view separator) {
  out.clear();
  // The separator goes before every part but the first: {"a","","b"} with "," gives "a,,b". No
  // parts gives an empty text.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
}

void SplitString(std::vector<std::u16string>& out, std::u16string_view text, std::u16string_view separator) {
  out.clear();
  if (text.empty()) return;
  if (separator.empty()) {
    out.emplace_back(text);
    return;
  }
  size_t p = 0;
  for (;;) {
    // Empty pieces are kept: "a,,b" gives "a", "", "b", and "a," gives "a", "".
    size_t e = text.find(separator, p);
    if (e == std::u16string_view::npos) e = text.size();
    out.emplace_back(text.substr(p, e - p));
    if (e == text.size()) return;
    p = e + separator.size();
  }
}

void SplitTextLines(std::vector<std::u16string>& out, std::u16string_view text) {
  out.clear();
  if (text.empty()) return;
  size_t p = 0;
  for (;;) {
    // A line ends at the first CR or LF. Example "a\r\nb\n": line "a", then the CR LF pair skips 2
    // to reach "b". The LF skips 1 to the end, where find gives npos, min clamps it to the size,
    // and the last line is "".
    const size_t e = std::min(text.find_first_of(u"\r\n", p), text.size());
    out.emplace_back(text.substr(p, e - p));
    if (e == text.size()) return;
    p = e + (text[e] == u'\r' && e + 1 < text.size() && text[e + 1] == u'\n' ? 2 : 1);
  }
}

void ComposeNumberedName(std::u16string& out, std::u16string_view name, int32_t number) {
  out = name;
  // Negative numbers keep their sign: ("TON", -3) gives "TON#-3".
  if (number != 0) out += u"#" + Decimal(number);
}

void AppendNumberedNameSegments(int32_t number, std::u16string& out, std::u16string_view name,
                                std::vector<ColourSpan>& spans) {
  out += name;
  // Two spans are always pushed; the suffix span has length 0 when the number is 0. Both colours
  // start at 0 for the painter to set.
  spans.push_back({int32_t(name.size()), 0});
  std::u16string suffix = number != 0 ? u"#" + Decimal(number) : std::u16string();
  out += suffix;
  spans.push_back({int32_t(suffix.size()), 0});
}

void SplitNumberedName(std::u16string& name, std::u16string_view text, int32_t& number) {
  // The last "#" splits, so "A#B#12" gives name "A#B" and number 12.
  size_t hash = text.rfind(u'#');
  if (hash == std::u16string_view::npos) {
    name = text;
    number = 0;
    return;
  }
  name = text.substr(0, hash);
  // Formatted stream input of a signed decimal number: blanks skipped, trailing text ignored.
  std::istringstream in(plat::Utf16ToUtf8(text.substr(hash + 1)));
  // The classic locale keeps the global locale's grouping or digit rules out of the parse.
  in.imbue(std::locale::classic());
  int32_t value = 0;
  // A failed read gives 0: "X#abc" gives 0, and so does an overflowing value, because the stream
  // then fails.
  number = (in >> value) ? value : 0;
}

std::u16string ToUpperCopy(std::u16string_view text) { return plat::ToUpperAscii(text); }

bool WideToNarrow(std::u16string_view text, std::string& out) { return plat::WideToCp936(text, out); }

bool NarrowToWide(std::string_view text, std::u16string& out) { return plat::Cp936ToWide(text, out); }

bool FormatWideUnsigned(uint32_t value, std::u16string& out) {
  out = Decimal(value);
  return true;
}

bool MakePasswordField(std::vector<uint8_t>& out, std::u16string_view password) {
  std::string narrow;
  // Both checks come before the assign, so on failure out is untouched. "abc" gives its 3 bytes
  // followed by 13 bytes of 0xFF.
  if (!WideToNarrow(password, narrow) || narrow.size() > 16) return false;
  out.assign(16, 0xFF);
  std::copy(narrow.begin(), narrow.end(), out.begin());
  return true;
}

// --- clipboard ---

bool MemoryClipboard::Open() {
  if (FailOpen) return false;
  ++OpenCount;
  return true;
}

void MemoryClipboard::Close() { --OpenCount; }

// The same name always gets the same number: the first registered name gets 0xC000, the second
// 0xC001.
unsigned MemoryClipboard::RegisterFormat(std::u16string_view name) {
  if (FailRegister) return 0;
  auto it = std::find(formats_.begin(), formats_.end(), name);
  if (it == formats_.end()) it = formats_.insert(formats_.end(), std::u16string(name));
  return unsigned(0xC000 + (it - formats_.begin()));
}

bool MemoryClipboard::PutText(std::u16string_view text) {
  if (FailPut) return false;
  // Putting text drops any data item and putting data drops the text, so the clipboard holds one
  // item at a time.
  HasText = true;
  Text = text;
  DataFormat = 0;
  Data.clear();
  return true;
}

bool MemoryClipboard::PutData(unsigned format, const std::vector<uint8_t>& data) {
  if (FailPut) return false;
  HasText = false;
  Text.clear();
  DataFormat = format;
  Data = data;
  return true;
}

bool MemoryClipboard::GetText(std::u16string& out) {
  if (!HasText) return false;
  out = Text;
  return true;
}

bool MemoryClipboard::GetData(unsigned format, std::vector<uint8_t>& out) {
  // Format 0 never matches, so an empty clipboard or a failed registration never yields data.
  if (format == 0 || format != DataFormat) return false;
  out = Data;
  return true;
}

namespace {

std::atomic<ClipboardBackend*> g_clipboard{nullptr};
std::atomic<unsigned> g_privateFormat{0};

// Opens the clipboard in use for the length of one helper call.
class OpenClipboard {
 public:
  OpenClipboard() : backend_(g_clipboard.load()) {
    // A failed Open clears the backend, so the destructor closes only what it opened, and the
    // helper sees false.
    if (backend_ && !backend_->Open()) backend_ = nullptr;
  }
  ~OpenClipboard() {
    if (backend_) backend_->Close();
  }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;
  ClipboardBackend* operator->() const { return backend_; }
  explicit operator bool() const { return backend_ != nullptr; }

 private:
  ClipboardBackend* backend_;
};

}  // namespace

void SetClipboardBackend(ClipboardBackend* backend) { g_clipboard.store(backend); }

unsigned RegisterPrivateClipboardFormat() {
  ClipboardBackend* backend = g_clipboard.load();
  // A failed registration stores 0, which makes both byte helpers fail until a later registration
  // succeeds.
  unsigned format = backend ? backend->RegisterFormat(u"RUNGMO") : 0;
  g_privateFormat.store(format);
  return format;
}

unsigned PrivateClipboardFormat() { return g_privateFormat.load(); }

bool SetClipboardText(std::u16string_view text) {
  OpenClipboard clipboard;
  if (!clipboard) return false;
  std::u16string withZero(text);
  // The text is stored with a terminating NUL. GetClipboardText cuts at the first NUL, so a text
  // holding a NUL reads back shortened.
  withZero.push_back(u'\0');
  return clipboard->PutText(withZero);
}

bool GetClipboardText(std::u16string& out) {
  OpenClipboard clipboard;
  std::u16string raw;
  if (!clipboard || !clipboard->GetText(raw)) return false;
  out = raw.substr(0, raw.find(u'\0'));
  return true;
}

bool SetClipboardBytes(const std::vector<uint8_t>& bytes) {
  unsigned format = PrivateClipboardFormat();
  // The size check keeps the count within the 32-bit header.
  if (format == 0 || bytes.size() > UINT32_MAX) return false;
  OpenClipboard clipboard;
  if (!clipboard) return false;
  std::vector<uint8_t> block(4 + bytes.size());
  uint32_t count = uint32_t(bytes.size());
  // The count is written least significant byte first: 300 bytes gives the header 0x2C 0x01 0x00
  // 0x00.
  for (int i = 0; i < 4; ++i) block[size_t(i)] = uint8_t(count >> (8 * i));
  std::copy(bytes.begin(), bytes.end(), block.begin() + 4);
  return clipboard->PutData(format, block);
}

bool GetClipboardBytes(std::vector<uint8_t>& out) {
  unsigned format = PrivateClipboardFormat();
  if (format == 0) return false;
  OpenClipboard clipboard;
  std::vector<uint8_t> block;
  if (!clipboard || !clipboard->GetData(format, block)) return false;
  // The block comes from outside the program: a count beyond the bytes it holds is refused.
  if (block.size() < 4) return false;
  uint32_t count = uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16 | uint32_t(block[3]) << 24;
  // The subtraction cannot wrap because the 4-byte minimum was checked first. Bytes beyond the
  // count are ignored.
  if (count > block.size() - 4) return false;
  out.assign(block.begin() + 4, block.begin() + 4 + count);
  return true;
}

// Swapping makes left <= right and top <= bottom, so a rectangle given by any two opposite corners
// becomes the same rectangle.
void NormalizeRect(Rect& rect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
}

} }  // namespace Tovra::VarnSoft
