// The local variables of the program blocks: rows in sections (MAIN and interrupts: TEMP only;
// subroutines: IN, IN_OUT, OUT, TEMP), laid out automatically in the local memory area after
// every change. A subroutine's parameters are also its calling interface: every change rewrites
// its entries in the project's own instruction library. All work on the current project.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/SymbolRow.h"

namespace Tovra { inline namespace VarnSoft {

// Width class of a data type in local memory: 0 bit, 1 byte, 2 word, 3 double word; -1 outside
// 0..12.
int32_t LocalWidthClass(int32_t type);

// Completes the sections, cuts to the limit, recomputes the flags and lays out the addresses;
// nothing when no current block has the number. ExceptionLogicError for a row in a section the
// block does not allow (nothing changed) or a fully valid row with a type above 12.
void LayOutLocals(uint32_t number);
void LayOutAllLocals();
// Rewrites the subroutine's units and rule keys in the project's instruction library from its
// parameters; nothing for a number that is not a default subroutine.
void UpdateSubroutineInterface(uint32_t number);
// The same for several numbers, with the library's key indexes rebuilt once.
void UpdateSubroutineInterfaces(const std::vector<uint32_t>& numbers);
void UpdateAllSubroutineInterfaces();
int32_t LocalRowLimit(uint32_t number);

// Row operations: ExceptionLogicError for a number without a current block; every change ends
// with the layout and the interface update of the block.
bool CanInsertLocalRow(uint32_t number, int32_t position);
int32_t InsertLocalRow(uint32_t number, int32_t position);
int32_t InsertLocalRowBelow(uint32_t number, int32_t position);
bool CanDeleteLocalRow(uint32_t number, int32_t first, int32_t end);
int32_t DeleteLocalRow(uint32_t number, int32_t first, int32_t end);
const SymbolRow& GetLocalRow(uint32_t number, int32_t index);
int32_t GetLocalRowSection(uint32_t number, int32_t index);
int32_t GetLocalRowType(uint32_t number, int32_t index);
const std::u16string& GetLocalRowName(uint32_t number, int32_t index);
const std::u16string& GetLocalRowAddress(uint32_t number, int32_t index);
const std::u16string& GetLocalRowComment(uint32_t number, int32_t index);
bool SetLocalRowType(uint32_t number, int32_t index, int32_t type);
bool SetLocalRowName(uint32_t number, int32_t index, std::u16string_view name);
bool SetLocalRowComment(uint32_t number, int32_t index, std::u16string_view comment);
bool CopyLocalRowsAsText(uint32_t number, int32_t first, int32_t end, std::u16string& text);

} }  // namespace Tovra::VarnSoft
