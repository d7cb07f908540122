/*
 * Reads access key texts into an AccessKey and uses them to restrict searches over the library's
 * regions and accesses. The first segment gives the width letter and kind flags, the second the
 * list mode, and the rest region entries. SearchByKey walks regions and accesses in library order
 * and picks, per pair, which flags and width to try; the text-to-code, code-to-text and marker
 * lookups each pass it a test, and the first pair that passes wins. The form and range listings
 * walk the same pairs without a test, combining region use, key flags and widths into kinds.
 */
#include "env/AccessKey.h"

#include "env/Constant.h"
#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "env/NumberText.h"
#include "env/OperandResolve.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Only these upper-case width letters may open the first segment; any other makes the key
// malformed.
int32_t WidthOfLetter(char16_t c) {
  switch (c) {
    case u'T': return WidthBit;
    case u'B': return WidthByte;
    case u'W': return WidthWord;
    case u'D': return WidthDword;
    default: return -1;
  }
}

// Kind letters; "c" counts as a flag only in the first segment, so inside an entry it falls
// through to the region name.
int32_t FlagOfLetter(char16_t c, bool constantAllowed) {
  switch (c) {
    case u'a': return KindAddressOf;
    case u'v': return KindDirect;
    case u'p': return KindPointer;
    case u'z': return KindIndexed;
    case u'c': return constantAllowed ? KeyConstant : 0;
    default: return 0;
  }
}

// The segments of a key: every ":" ends one; text after the last ":" is ignored. False when
// a segment is empty or the count is neither 1 nor 3 and more.
template <typename Visit>
bool ForEachSegment(std::u16string_view text, Visit visit) {
  // "Tv:-:Lv:" gives segments "Tv", "-" and "Lv", a count of 3. "Tv" without a colon gives 0 and
  // "Tv:-:" gives 2, both false, and "Tv::" fails on its empty second segment. Because empty
  // segments are refused, visitors may read segment[0].
  size_t count = 0;
  size_t start = 0;
  for (size_t at = text.find(u':'); at != std::u16string_view::npos; at = text.find(u':', start)) {
    if (at == start) return false;
    if (!visit(count, text.substr(start, at - start))) return false;
    ++count;
    start = at + 1;
  }
  return count == 1 || count >= 3;
}

bool SegmentsWellFormed(std::u16string_view text) {
  return ForEachSegment(text, [](size_t, std::u16string_view) { return true; });
}

// Every letter must be a kind letter or "c"; an empty letter list gives flags 0 and true.
bool ParseFlagLetters(std::u16string_view letters, int32_t& flags) {
  flags = 0;
  for (char16_t c : letters) {
    const int32_t flag = FlagOfLetter(c, true);
    if (flag == 0) return false;
    flags |= flag;
  }
  return true;
}

template <typename Try>
bool SearchByKey(const AccessKey& key, const ManagerVar& library, Try tryPair) {
  for (const Region& region : library.Regions) {
    for (const Access& access : region.Accesses) {
      // With no list, every pair is tried with the key's own flags and width.
      if (key.ListMode == 0) {
        if (tryPair(region, access, key.Flags, key.Width)) return true;
        continue;
      }
      for (const AccessKeyEntry& entry : key.Entries) {
        if (entry.RegionName == region.Name && entry.Width == access.Width &&
            tryPair(region, access, entry.Flags, entry.Width)) {
          // In "+" mode a matching entry is success. In "-" mode an entry matching region, width
          // and test names an excluded use and stops the whole search with false; an entry whose
          // test fails lets "-" fall through to the key's flags below.
          return key.ListMode == u'+';  // an excluded region ends the search with false
        }
      }
      if (key.ListMode == u'-' && tryPair(region, access, key.Flags, key.Width)) return true;
    }
  }
  return false;
}

// Address-of takes a byte access into a dword slot, direct and indexed need equal widths, and
// pointer needs a dword access and any slot but a bit one. A "Dp:" slot thus accepts a pointer
// through a dword access but not through a word one.
bool KindFitsWidths(int32_t kind, int32_t accessWidth, int32_t width) {
  switch (kind) {
    case KindAddressOf: return accessWidth == WidthByte && width == WidthDword;
    case KindDirect:
    case KindIndexed: return accessWidth == width;
    case KindPointer: return accessWidth == WidthDword && width != WidthBit;
    default: return false;
  }
}

// Only the four single kinds pass, and the kind must be in both the region's use and the flags.
bool KindInBoth(int32_t use, int32_t flags, int32_t kind) {
  return (kind == KindAddressOf || kind == KindDirect || kind == KindPointer || kind == KindIndexed) &&
         (use & kind) != 0 && (flags & kind) != 0;
}

void ThrowIfMalformed(bool ok) {
  if (!ok) throw ExceptionFormatError();
}

// The searches run for every operand of a compile with a handful of keys: the last key read
// on this thread is kept, so a search reads and allocates nothing for its key.
const AccessKey& ParseKeyForSearch(std::u16string_view text) {
  // The cache is per thread, so concurrent compiles share nothing; the returned reference stays
  // valid until the next call on the same thread.
  thread_local std::u16string lastText;
  thread_local AccessKey lastKey;
  thread_local bool lastValid = false;
  if (lastValid && text == lastText) return lastKey;
  // Cleared before parsing, so if Parse throws, the next call reparses instead of returning the
  // earlier key for the new text.
  lastValid = false;
  lastKey.Parse(text);
  lastText.assign(text);
  lastValid = true;
  return lastKey;
}

}  // namespace

bool AccessKey::TryParse(std::u16string_view text) {
  // Only Entries and ListMode are reset here; Width and Flags are written by the first segment.
  Entries.clear();
  ListMode = 0;
  return ForEachSegment(text, [this](size_t index, std::u16string_view segment) {
    if (index == 0) {
      Width = WidthOfLetter(segment[0]);
      return Width >= 0 && ParseFlagLetters(segment.substr(1), Flags);
    }
    if (index == 1) {
      ListMode = segment[0];
      return ListMode == u'+' || ListMode == u'-';
    }
    AccessKeyEntry entry;
    // An entry takes the key's width unless one of its lower-case width letters overrides it, and
    // the last such letter wins. In "Tv:-:Lv:" the entry "Lv" is region "L", direct, bit width.
    entry.Width = Width;
    for (char16_t c : segment) {
      const int32_t width = c == u't' ? WidthBit : c == u'b' ? WidthByte : c == u'w' ? WidthWord : c == u'd' ? WidthDword : -1;
      const int32_t flag = FlagOfLetter(c, false);
      if (width >= 0) {
        entry.Width = width;
      } else if (flag != 0) {
        entry.Flags |= flag;
      } else {
        // Letters that are neither width nor kind letters build the region name.
        entry.RegionName.push_back(c);
      }
    }
    Entries.push_back(std::move(entry));
    return true;
  });
}

void AccessKey::Parse(std::u16string_view text) { ThrowIfMalformed(TryParse(text)); }

int32_t AccessKey::ParseFlags(std::u16string_view text) {
  int32_t flags = 0;
  bool ok = SegmentsWellFormed(text);
  // Reads the letters between the width letter and the first colon; the width letter itself is not
  // checked here.
  if (ok) ok = ParseFlagLetters(text.substr(1, text.find(u':') - 1), flags);
  ThrowIfMalformed(ok);
  return flags;
}

int32_t AccessKey::ParseWidth(std::u16string_view text) {
  // Reads only the first character; the flag letters are not checked.
  const int32_t width = SegmentsWellFormed(text) ? WidthOfLetter(text[0]) : -1;
  ThrowIfMalformed(width >= 0);
  return width;
}

bool MatchRegionAccess(const Region& region, const Access& access, const OperandAddress& operand, int32_t flags,
                       int32_t width) {
  // The operand's name must be exactly the region name followed by the access name: equal total
  // length, that prefix and that suffix.
  return KindInBoth(region.Use, flags, operand.Kind) && operand.Name.size() == region.Name.size() + access.Name.size() &&
         std::u16string_view(operand.Name).starts_with(region.Name) &&
         std::u16string_view(operand.Name).ends_with(access.Name) && KindFitsWidths(operand.Kind, access.Width, width);
}

bool MatchRegionAccess(const Region& region, const Access& access, const OperandCode& code, int32_t flags,
                       int32_t width) {
  // A code carries no name, so the region's slot and the access width are compared instead.
  return KindInBoth(region.Use, flags, code.Kind) && region.Slot == code.Slot && access.Width == code.Width &&
         KindFitsWidths(code.Kind, access.Width, width);
}

bool ManagerVar::OperandToCodeForKey(std::u16string_view keyText, const OperandAddress& operand, OperandCode& code,
                                     const Region** regionOut, const Access** accessOut) const {
  const AccessKey& key = ParseKeyForSearch(keyText);
  OperandCode candidate;
  const Region* foundRegion = nullptr;
  const Access* foundAccess = nullptr;
  const bool found =
      SearchByKey(key, *this, [&](const Region& region, const Access& access, int32_t flags, int32_t width) {
        // Recorded on each tried pair; since the search stops at the first success, they hold the
        // matching pair whenever found is true, and on false nothing reaches the outputs.
        foundRegion = &region;
        foundAccess = &access;
        return MatchRegionAccess(region, access, operand, flags, width) &&
               ResolveOperandCode(region, access, operand, candidate) && CheckOperandRange(region, access, candidate);
      });
  if (!found) return false;
  code = candidate;
  if (regionOut) *regionOut = foundRegion;
  if (accessOut) *accessOut = foundAccess;
  return true;
}

bool ManagerVar::CodeToOperandForKey(std::u16string_view keyText, const OperandCode& code,
                                     OperandAddress& operand) const {
  const AccessKey& key = ParseKeyForSearch(keyText);
  OperandAddress candidate;
  const bool found =
      SearchByKey(key, *this, [&](const Region& region, const Access& access, int32_t flags, int32_t width) {
        // The range is checked before the code is turned back into an address.
        return MatchRegionAccess(region, access, code, flags, width) && CheckOperandRange(region, access, code) &&
               CodeToOperandAddress(code, access, region, candidate);
      });
  if (found) operand = std::move(candidate);
  return found;
}

std::u16string FindMarkerText(const OperandAddress& operand, const Region& region, const Access& access) {
  int32_t n = -1;
  int32_t b = -1;
  // A number that does not parse in the region's base becomes -1, which only open marker bounds
  // cover.
  if (!ParseWholeIntInBase(region.OffsetBase, operand.OffsetText, n)) n = -1;
  if (!ParseWholeIntInBase(region.BitOffsetBase, operand.BitText, b)) b = -1;
  auto covers = [](int32_t begin, int32_t end, int32_t value) {
    // A bound of -1 leaves that side open and covers any value.
    return begin == -1 || end == -1 || (begin <= value && value < end);
  };
  std::u16string text;
  for (const Marker& marker : access.Markers) {
    // Later markers overwrite earlier ones, so the last covering marker wins; with open bit
    // bounds, markers [0,10) "A" and [5,8) "B" give "B" for number 6.
    if (covers(marker.Begin, marker.End, n) && covers(marker.BitBegin, marker.BitEnd, b)) text = marker.Value;
  }
  return text;
}

bool ManagerVar::FindOperandMarker(std::u16string_view key, const OperandAddress& operand, OperandCode& code,
                                   std::u16string& marker) const {
  const Region* region = nullptr;
  const Access* access = nullptr;
  if (!OperandToCodeForKey(key, operand, code, &region, &access)) return false;
  // The pointers are set, because the search succeeded.
  marker = FindMarkerText(operand, *region, *access);
  return true;
}

bool OperandTextToCodeForKey(std::u16string_view text, const ManagerVar& library, std::u16string_view key,
                             uint32_t& word) {
  OperandAddress operand;
  OperandCode code;
  // The operand is read first: a text that is no operand is refused before the key is looked at.
  if (!operand.ParseOperand(text)) return false;
  if (!library.OperandToCodeForKey(key, operand, code)) return false;
  // The found kind must also exist in the word layout of the library's FX mode.
  if (!LayoutHasKind(library.FxMode, code.Kind)) return false;
  EncodeOperandCode(library, code, word);
  return true;
}

bool OperandCodeToTextForKey(const ManagerVar& library, std::u16string_view key, uint32_t word, std::u16string& text) {
  // The word is decoded first; the key is read by the search that follows.
  if (!HasWordLayout(library.FxMode)) return false;
  OperandCode code;
  DecodeOperandCode(word, library, code);
  OperandAddress operand;
  return library.CodeToOperandForKey(key, code, operand) && FormatOperand(operand, text);
}

bool CollectAccessKeyForms(std::u16string_view keyText, const ManagerVar& library, std::vector<AccessForm>& forms) {
  AccessKey key;
  if (!key.TryParse(keyText)) return false;
  // Cleared only after the key parses, so a false return leaves forms untouched.
  forms.clear();
  // Kinds a slot of `width` takes from an access, among `flags`.
  auto kindsFor = [](int32_t flags, int32_t accessWidth, int32_t width) {
    int32_t kinds = 0;
    for (int32_t kind : {KindAddressOf, KindDirect, KindPointer, KindIndexed}) {
      if ((flags & kind) && KindFitsWidths(kind, accessWidth, width)) kinds |= kind;
    }
    return kinds;
  };
  for (const Region& region : library.Regions) {
    for (const Access& access : region.Accesses) {
      // Pointer kinds are listed only for dword accesses.
      const int32_t dwordPointer = access.Width == WidthDword ? KindPointer : 0;
      if (key.ListMode == u'+') {
        for (const AccessKeyEntry& entry : key.Entries) {
          if (entry.RegionName != region.Name || entry.Width != access.Width) continue;
          // In "+" mode the entry's flags decide and the slot width is not checked. Address-of is
          // never listed, and an entry that matches twice gives two forms.
          const int32_t kinds = region.Use & entry.Flags & (KindDirect | KindIndexed | dwordPointer);
          if (kinds != 0) forms.push_back(AccessForm{kinds, &region, &access});
        }
        continue;
      }
      // Without a list, or in "-" mode, the kinds come from region use and key flags, filtered by
      // KindFitsWidths with the key's width.
      int32_t kinds = kindsFor(region.Use & key.Flags, access.Width, key.Width);
      if (key.ListMode == u'-') {
        for (const AccessKeyEntry& entry : key.Entries) {
          if (entry.RegionName == region.Name && entry.Width == access.Width) {
            // An excluded entry can remove only direct, indexed and, on dword accesses, pointer
            // kinds.
            kinds &= ~(entry.Flags & region.Use & (KindDirect | KindIndexed | dwordPointer));
          }
        }
      }
      if (kinds != 0) forms.push_back(AccessForm{kinds, &region, &access});
    }
  }
  return true;
}

bool ListAccessKeyForms(const ManagerVar& library, std::u16string_view key, std::vector<AccessForm>& forms) {
  std::vector<AccessForm> collected;
  if (!CollectAccessKeyForms(key, library, collected)) return false;
  forms.clear();
  using Group = std::pair<int32_t, int32_t>;  // the kind that selects a form, the kinds kept
  // Three passes over the collected forms; a form enters each group whose selecting kind it holds
  // and keeps only that group's kinds. A form with both direct and pointer is listed twice, and
  // one with indexed but not direct enters no group.
  for (const auto& [kind, keep] : {Group{KindDirect, KindDirect | KindIndexed}, Group{KindAddressOf, KindAddressOf},
                                   Group{KindPointer, KindPointer}}) {
    for (const AccessForm& form : collected) {
      if (form.Kinds & kind) forms.push_back(AccessForm{form.Kinds & keep, form.RegionRef, form.AccessRef});
    }
  }
  return true;
}

bool ListAccessKeyRangeTexts(int32_t dataType, std::u16string_view keyText, const ManagerVar& library,
                             std::vector<std::u16string>& texts) {
  AccessKey key;
  std::vector<AccessForm> forms;
  // The key is parsed here as well, for its constant flag.
  if (!key.TryParse(keyText) || !ListAccessKeyForms(library, keyText, forms)) return false;
  texts.clear();
  for (const AccessForm& form : forms) {
    const auto [first, last] = GetAccessRangeText(*form.RegionRef, *form.AccessRef);
    if (form.Kinds & KindDirect) {
      // A form with direct and indexed gives "first ~ last (Z)", with first and last from
      // GetAccessRangeText.
      texts.push_back(first + u" ~ " + last + ((form.Kinds & KindIndexed) ? u" (Z)" : u""));
    } else {
      const std::u16string mark = (form.Kinds & KindAddressOf) ? u"&" : u"*";
      texts.push_back(mark + first + u" ~ " + mark + last);
    }
  }
  // The value range follows every address range, and GetValueRangeText throws ExceptionFormatError
  // for ASCII or any later type.
  if (key.Flags & KeyConstant) texts.push_back(GetValueRangeText(library, dataType));
  return true;
}

bool GetAccessKeyRangeText(int32_t dataType, std::u16string_view key, const ManagerVar& library,
                           std::u16string_view separator, std::u16string& text) {
  std::vector<std::u16string> texts;
  if (!ListAccessKeyRangeTexts(dataType, key, library, texts)) return false;
  JoinStrings(text, texts, separator);
  return true;
}

} }  // namespace Tovra::VarnSoft
