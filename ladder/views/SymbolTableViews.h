// The windows that edit the names of a project: the function symbols (one row per program
// block: symbol, address, comment) and the variable symbol tables (one tab per table: symbol,
// address, data type, comment). Both read the current project at every question and edit it
// only while the link is offline.
#pragma once

#include <string>

#include "model/SymbolTables.h"
#include "views/TableView.h"

namespace Tovra { inline namespace VarnSoft {

class ProgramBlocks;

// The place of a block in the list of all blocks (MAIN and interrupts, then subroutines); -1
// when no current block has the number.
int32_t BlockOrdinal(const ProgramBlocks& blocks, uint32_t number);

class CSymbolFunView : public CTableView {
  Q_OBJECT
 public:
  explicit CSymbolFunView(QWidget* parent = nullptr);

  int32_t GetRecordCount() override;

 protected:
  bool QueryCommand(int number, bool& enabled) override;
  void DoCommand(int number) override;

 private:
  uint32_t CursorBlock();
  void GoToBlock(uint32_t number);
  void DeleteBlock(bool subroutine);
};

class CSymbolVarView : public CTableView {
  Q_OBJECT
 public:
  explicit CSymbolVarView(QWidget* parent = nullptr);

  int32_t GetRecordCount() override;

 protected:
  int32_t RowFlags(int32_t record) override;
  bool QueryCommand(int number, bool& enabled) override;
  void DoCommand(int number) override;

 private:
  bool TableExists() const;
  void Cut();
  void Paste();
  void DeleteTable();
};

// The function symbol window: one view over every block.
class CSymbolFunFrm : public CTableViewFrame {
  Q_OBJECT
 public:
  explicit CSymbolFunFrm(QWidget* parent = nullptr);
  CSymbolFunView& FunView() const { return static_cast<CSymbolFunView&>(View()); }
};

// The variable symbol window: one tab per symbol table of the project.
class CSymbolVarFrm : public CTableTabFrame {
  Q_OBJECT
 public:
  explicit CSymbolVarFrm(QWidget* parent = nullptr);
};

} }  // namespace Tovra::VarnSoft
