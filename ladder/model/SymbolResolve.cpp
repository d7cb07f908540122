/*
 * Rewrites an operand text in place between an address and a symbol name. Lookups use the symbol
 * tables' index of fully valid rows first, then the fully valid local rows of one block in the
 * current project. Local names carry a leading "#", which FindSymbolForAddress adds and
 * FindAddressForSymbol strips. AddressToSymbol and SymbolToAddress wrap these in WithoutPrefix so
 * that a leading "&" or "*" survives the lookup.
 */
#include "model/SymbolResolve.h"

#include "env/Environment.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// The local rows of the block in the current project, or null.
const std::vector<SymbolRow>* LocalRows(uint32_t block) {
  // No current project, or no entry for the block, gives null, so every local lookup simply
  // misses.
  const Project* project = CurrentProjectOrNull();
  if (!project) return nullptr;
  const PouEntry* entry = project->programBlocks.FindEntry(block);
  return entry ? &entry->pou.locals : nullptr;
}

bool ReplaceFromLocals(uint32_t block, std::u16string& text, bool byAddress) {
  const std::vector<SymbolRow>* rows = LocalRows(block);
  if (!rows) return false;
  for (const SymbolRow& row : *rows) {
    // Only rows with all five flag bits set count, and the first matching row in table order wins.
    if (row.flags != RowFullyValid) continue;
    if ((byAddress ? row.address : row.name) == text) {
      text = byAddress ? row.name : row.address;
      return true;
    }
  }
  return false;
}

// Takes a leading "&" or "*" off the text, runs the lookup on the rest and puts it back.
template <class Lookup>
bool WithoutPrefix(std::u16string& text, Lookup lookup) {
  if (text.empty()) return false;
  std::u16string prefix;
  if (text[0] == u'&' || text[0] == u'*') {
    prefix = text.substr(0, 1);
    text.erase(0, 1);
  }
  // A lone "&" or "*" leaves nothing to look up and counts as a miss. The prefix goes back either
  // way: "&A1" becomes "&Pump" on a hit and stays "&A1" on a miss.
  const bool found = !text.empty() && lookup(text);
  text.insert(0, prefix);
  return found;
}

}  // namespace

bool FindGlobalSymbolForAddress(const SymbolTables& symbols, std::u16string& text) {
  const std::u16string* name = symbols.Index().NameOf(text);
  if (!name) return false;
  text = *name;
  return true;
}

bool FindGlobalAddressForSymbol(const SymbolTables& symbols, std::u16string& text) {
  const std::u16string* address = symbols.Index().AddressOf(text);
  if (!address) return false;
  text = *address;
  return true;
}

bool FindLocalSymbolForAddress(uint32_t block, std::u16string& text) { return ReplaceFromLocals(block, text, true); }

bool FindLocalAddressForSymbol(uint32_t block, std::u16string& text) { return ReplaceFromLocals(block, text, false); }

bool FindSymbolForAddress(std::u16string& text, const SymbolTables& symbols, uint32_t block) {
  if (FindGlobalSymbolForAddress(symbols, text)) return true;
  if (!FindLocalSymbolForAddress(block, text)) return false;
  text.insert(0, u"#");
  return true;
}

bool FindAddressForSymbol(std::u16string& text, const SymbolTables& symbols, uint32_t block) {
  // A "#" forces a local-only lookup. "#speed" looks up "speed" and on a hit becomes the bare
  // address; on a miss the text keeps its "#".
  if (!text.empty() && text[0] == u'#') {
    std::u16string name = text.substr(1);
    if (!FindLocalAddressForSymbol(block, name)) return false;
    text = std::move(name);
    return true;
  }
  return FindGlobalAddressForSymbol(symbols, text) || FindLocalAddressForSymbol(block, text);
}

bool AddressToSymbol(std::u16string& text, const SymbolTables& symbols, uint32_t block) {
  return WithoutPrefix(text, [&](std::u16string& rest) { return FindSymbolForAddress(rest, symbols, block); });
}

bool SymbolToAddress(std::u16string& text, const SymbolTables& symbols, uint32_t block) {
  return WithoutPrefix(text, [&](std::u16string& rest) { return FindAddressForSymbol(rest, symbols, block); });
}

} }  // namespace Tovra::VarnSoft
