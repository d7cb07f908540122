// Operand texts between addresses and names: global symbols (fully valid symbol-table rows)
// first, then the local variables of one block, written with a leading "#". A leading "&" or "*"
// belongs to the operand and stays. Nothing throws; a miss leaves the text as it was.
#pragma once

#include <cstdint>
#include <string>

namespace Tovra { inline namespace VarnSoft {

class SymbolTables;

// `block` names the block whose local variables count; a number without a current block (such
// as NoTable) means none.
bool AddressToSymbol(std::u16string& text, const SymbolTables& symbols, uint32_t block);
bool SymbolToAddress(std::u16string& text, const SymbolTables& symbols, uint32_t block);

bool FindSymbolForAddress(std::u16string& text, const SymbolTables& symbols, uint32_t block);
bool FindAddressForSymbol(std::u16string& text, const SymbolTables& symbols, uint32_t block);
bool FindGlobalSymbolForAddress(const SymbolTables& symbols, std::u16string& text);
bool FindLocalSymbolForAddress(uint32_t block, std::u16string& text);
bool FindGlobalAddressForSymbol(const SymbolTables& symbols, std::u16string& text);
bool FindLocalAddressForSymbol(uint32_t block, std::u16string& text);

} }  // namespace Tovra::VarnSoft
