// A tab control that keeps one grid view per table of a table set (symbol tables, status charts,
// data blocks): tabs at the bottom in ascending id order, labelled with the tables' display
// names. It follows the set on its synchronise action, retitles on its retitle action, selects
// a table by id, and passes every action on to the active view.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "views/FrameAction.h"
#include "views/GridView.h"
#include "views/TabSync.h"

class QTabWidget;

namespace Tovra { inline namespace VarnSoft {

class CGridTabHost : public QWidget, public FrameActionTarget {
  Q_OBJECT
 public:
  // Makes the view of one table (not yet created; the host sets its table id and creates it).
  using ViewFactory = std::function<CGridView*(QWidget* parent)>;

  // `hostGroup` is the code of the host's tab synchronisation (retitle and select follow it);
  // `tabEvent` the event it reports with the table id when the user picks another tab. The tabs
  // are synchronised at once and the first table's tab is active.
  CGridTabHost(std::unique_ptr<TabTables> tables, ViewFactory factory, int32_t hostGroup, int32_t tabEvent,
               QWidget* parent = nullptr);

  // One tab per table, in id order; views of tables that are gone are destroyed, kept views
  // resynchronise their rows and keep their cursor. The active table stays active while it
  // exists, else the first tab becomes active. ExceptionLogicError, with nothing changed, when
  // the set lists an id it has no table for.
  void SyncTabs();
  void RetitleTabs();
  // Activates the tab of the table; false (nothing changed) when no tab shows it.
  bool SelectTable(uint32_t id);

  int OnFrameAction(int32_t code, GuiDatum datum) override;

  CGridView* ActiveView() const;
  CGridView* ViewAt(int tab) const;
  int TabCount() const;
  QString TabLabel(int tab) const;
  // The view a menu or toolbar command goes to first: the active one while it owns the focus.
  CGridView* FocusedView() const;
  QTabWidget& Tabs() const { return *tabs_; }
  void SetOnlineStateSource(OnlineStateSource source) { onlineState_ = std::move(source); }

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  void ActiveChanged();

  std::unique_ptr<TabTables> tables_;
  ViewFactory factory_;
  int32_t hostGroup_;
  int32_t tabEvent_;
  QTabWidget* tabs_;
  OnlineStateSource onlineState_;
  bool syncing_ = false;
};

} }  // namespace Tovra::VarnSoft
