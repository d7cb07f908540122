// The system-block property sheet: a modal dialog with one tab per edited page. Every page
// copies the values of its form (sysblock/core/PageForms.h) into its controls and back, checks
// them when it is left and answers "Defaults".
#pragma once

#include <QDialog>
#include <QWidget>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "sysblock/core/CpupackApp.h"
#include "sysblock/core/PageForms.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace Cpupack {

// The common part of the seven pages: controls placed in dialog units, named "c<number>" after
// their control number, and the copying between form and controls.
class CSystemBlockPage : public QWidget {
 public:
  CSystemBlockPage(SheetPages& pages, int index, int language, QWidget* parent);

  PageForm& Form() { return pages_.Form(index_); }
  int Index() const { return index_; }
  QString Caption() const { return caption_; }
  // The control with the given number, or null.
  QWidget* Control(int number) const;
  // Form values into the controls, and back.
  void ToControls();
  void FromControls();

 protected:
  QString Text(T id) const;
  void SetCaption(T id) { caption_ = Text(id); }
  QLabel* AddLabel(const QString& text, int x, int y, int w, int h);
  QComboBox* AddList(int number, const QStringList& items, int x, int y, int w, int h);
  QLineEdit* AddEdit(int number, bool digitsOnly, int x, int y, int w, int h);
  QCheckBox* AddCheck(int number, const QString& text, bool threeState, int x, int y, int w, int h);
  QPushButton* AddButton(int number, const QString& text, int x, int y, int w, int h);
  QGroupBox* AddGroup(const QString& text, int x, int y, int w, int h);
  QButtonGroup* AddRadioGroup(int firstNumber, const QList<QString>& texts, int x, int y, int w, int step);
  // A row of the two-port grid of the serial and CAN pages: a list when it has items, an edit
  // otherwise, with an optional hint to the right.
  struct PortRow {
    PortRow(T label, std::function<int(int port)> control, QStringList items, bool digitsOnly = false,
            std::optional<T> hint = std::nullopt)
        : label(label), control(std::move(control)), items(std::move(items)), digitsOnly(digitsOnly), hint(hint) {}
    T label;
    std::function<int(int port)> control;
    QStringList items;
    bool digitsOnly;
    std::optional<T> hint;
  };
  void AddPortGrid(int firstPort, const std::vector<PortRow>& rows);
  // "Defaults" and the line across the bottom that every page has.
  void AddFooter();
  // Called after the form was copied into the controls.
  virtual void AfterToControls() {}

  int language_;

 private:
  SheetPages& pages_;
  int index_;
  QString caption_;
  std::map<int, QWidget*> controls_;
  std::map<int, QButtonGroup*> radioGroups_;
};

// Pages 0 and 1: the serial ports.
class CSystemBlockPortDlg : public CSystemBlockPage {
 public:
  CSystemBlockPortDlg(SheetPages& pages, int index, int language, QWidget* parent);
};
class CSystemBlockPort01Dlg final : public CSystemBlockPortDlg {
 public:
  CSystemBlockPort01Dlg(SheetPages& pages, int language, QWidget* parent) : CSystemBlockPortDlg(pages, 0, language, parent) {}
};
class CSystemBlockPort23Dlg final : public CSystemBlockPortDlg {
 public:
  CSystemBlockPort23Dlg(SheetPages& pages, int language, QWidget* parent) : CSystemBlockPortDlg(pages, 1, language, parent) {}
};

class CSystemBlockCanDlg final : public CSystemBlockPage {
 public:
  CSystemBlockCanDlg(SheetPages& pages, int language, QWidget* parent);
};

class CSystemBlockPasswordDlg final : public CSystemBlockPage {
 public:
  CSystemBlockPasswordDlg(SheetPages& pages, int language, QWidget* parent);

 protected:
  void AfterToControls() override;
};

class CSystemBlockRetentiveDlg final : public CSystemBlockPage {
 public:
  CSystemBlockRetentiveDlg(SheetPages& pages, int language, QWidget* parent);
};

class CSystemBlockTimeDlg final : public CSystemBlockPage {
 public:
  CSystemBlockTimeDlg(SheetPages& pages, int language, QWidget* parent);
};

class CSystemBlockForceDlg final : public CSystemBlockPage {
 public:
  CSystemBlockForceDlg(SheetPages& pages, int language, QWidget* parent);
};

// The sheet. It loads the stored pages when built; after it was accepted, Store() writes the
// edited pages back.
class CSystemBlockDlg final : public QDialog {
 public:
  CSystemBlockDlg(const CCpupackApp& app, QWidget* parent);

  void Store(PageMap& pages) const { pages_.Store(pages); }
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PageChanged(int index);
  // Shows the page, the error box captioned "System Block" and puts the focus on the control.
  void ShowFailure(int index, const CheckFailure& failure);
  void SelectPage(int index);

  int language_;
  SheetPages pages_;
  QTabWidget* tabs_ = nullptr;
  std::array<CSystemBlockPage*, SheetPages::kForms> pageWidgets_{};
  int active_ = 0;
  bool selecting_ = false;
  bool shown_ = false;
};

// ExcuteUserConfig: shows the sheet on the stored pages with the host's window as parent.
// True when the user accepted it and the pages were stored. False without showing anything
// when there is no running QApplication, when called off its thread, or while a sheet is open.
bool RunSystemBlockSheet(CCpupackApp& app, QWidget* parent);

}  // namespace Cpupack
