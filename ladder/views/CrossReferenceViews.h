// The cross-reference window: three read-only views of the project's cross reference, the uses
// of every operand (VALUE), the bits of every byte (BIT) and the bytes in rows of ten (BYTE).
// Refresh builds the table anew; Location (or a double click on a use) goes to the use.
#pragma once

#include <QWidget>

#include "views/TableView.h"

class QTabWidget;

namespace Tovra { inline namespace VarnSoft {

// Builds the current project's cross reference anew from its data blocks and program blocks.
void RebuildCrossReference();

// What the three views share: nothing can be edited, Refresh rebuilds the table.
class CCrossReferBaseView : public CTableView {
  Q_OBJECT
 public:
  CCrossReferBaseView(std::vector<TableColumn> columns, QWidget* parent);
  bool IsCharAllowed(const GridCell&, char16_t) override { return false; }

 protected:
  bool QueryCommand(int number, bool& enabled) override;
  void DoCommand(int number) override;
};

// One row per use of an operand: address, symbol, location and context.
class CCrossReferView : public CCrossReferBaseView {
  Q_OBJECT
 public:
  explicit CCrossReferView(QWidget* parent = nullptr);

  int32_t GetRecordCount() override;

 protected:
  bool QueryCommand(int number, bool& enabled) override;
  void DoCommand(int number) override;
  // The first click of a double click put the cursor on the row: the double click goes there.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A usage map: one row per byte (bits 0 to 7) or per ten bytes; a mark column whose position does
// not exist in its memory area shows as a button face.
class CCrossReferMapView : public CCrossReferBaseView {
  Q_OBJECT
 public:
  // `bytes`: the byte map (ten columns) instead of the bit map (eight).
  CCrossReferMapView(bool bytes, QWidget* parent = nullptr);

  int32_t GetRecordCount() override;

 protected:
  CellRole RoleOfCell(const GridCell& cell) override;
  int TextColourOf(const GridCell& cell, CellRole role) override;

 private:
  bool PositionExists(const GridCell& cell) const;

  bool bytes_;
};

class CCrossReferBitView : public CCrossReferMapView {
  Q_OBJECT
 public:
  explicit CCrossReferBitView(QWidget* parent = nullptr) : CCrossReferMapView(false, parent) {}
};

class CCrossReferByteView : public CCrossReferMapView {
  Q_OBJECT
 public:
  explicit CCrossReferByteView(QWidget* parent = nullptr) : CCrossReferMapView(true, parent) {}
};

// The window: a tab per view, VALUE first and active.
class CCrossReferFrm : public QWidget, public FrameActionTarget, public CommandTarget {
  Q_OBJECT
 public:
  explicit CCrossReferFrm(QWidget* parent = nullptr);

  CCrossReferView& ValueView() const { return *value_; }
  CCrossReferBitView& BitView() const { return *bit_; }
  CCrossReferByteView& ByteView() const { return *byte_; }
  QTabWidget& Tabs() const { return *tabs_; }
  CTableView* ActiveView() const;

  // Every action goes to all three views.
  int OnFrameAction(int32_t code, GuiDatum datum) override;
  // Commands go to the active tab's view.
  bool UpdateCommand(int id, CommandUi& ui) override;
  void RunCommand(int id) override;

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  QTabWidget* tabs_;
  CCrossReferView* value_;
  CCrossReferBitView* bit_;
  CCrossReferByteView* byte_;
};

} }  // namespace Tovra::VarnSoft
