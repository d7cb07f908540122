// The two dialogs that enter operands: the device dialog edits a coil's operand and its optional
// set value; the device-details dialog edits one operand for one pin, offering the ranges its
// access key allows, the project's symbols and the choices of bit group, addressing and index
// register. Both are modal; the calls at the end run them over the program's main window.
#pragma once

#include <QDialog>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>

#include "model/TextBounds.h"
#include "views/DeviceDetails.h"
#include "views/EntryDialogLayout.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace Tovra { inline namespace VarnSoft {

class Project;
struct FunLadUnit;

// Templates (resource numbers) of the entry dialogs.
enum EntryDialogTemplate : int {
  TemplateInputLine = 146,
  TemplateDevice = 147,
  TemplateInstruction = 148,
  TemplateDeviceDetails = 149,
  TemplateInstructionRefer = 150,
};

// The validity mark of a line or operand: a green tick, or an empty picture.
void SetValidityMark(QLabel* mark, bool valid);
bool ShowsValidMark(const QLabel* mark);
// OK, Cancel and Help (which has no page) one above the other at x (dialog units).
std::vector<QWidget*> AddDialogButtons(QDialog* dialog, int templateNumber, int x);
// Controls of the entry dialogs, placed at pixel rectangles.
QLabel* NewEntryLabel(QWidget* parent, const QString& text, QRect where, Qt::Alignment align = Qt::AlignLeft);
QLabel* NewEntryMark(QWidget* parent, QRect where);  // shows "invalid"
// An edit of a text of the kind, held within it (TextEntry.h).
QLineEdit* NewEntryEdit(QWidget* parent, QRect where, TextKind kind);
QPushButton* NewReferenceButton(QWidget* parent, const QString& text, QRect where);  // not a default button

class CEditorDeviceDetailDlg : public EntryDialog {
  Q_OBJECT
 public:
  // Free mode reads the project's second memory-area library and lists no local symbols.
  CEditorDeviceDetailDlg(QWidget* parent, const Project& project, bool freeMode, int32_t block, std::u16string key,
                         int32_t dataType, std::u16string text);

  // After OK: the composed operand when it is valid, else the text as typed.
  const std::u16string& Text() const { return text_; }
  const DeviceDetailModel& Model() const { return model_; }

  QLabel* Mark() const { return mark_; }
  QLineEdit* OperandEdit() const { return edit_; }
  QComboBox* BitGroupList() const { return bitGroup_; }
  QRadioButton* ValueButton() const { return value_; }
  QRadioButton* AddressButton() const { return address_; }
  QRadioButton* PointerButton() const { return pointer_; }
  QComboBox* IndexList() const { return index_; }
  QListWidget* KindsList() const { return kinds_; }
  QListWidget* SymbolsList() const { return symbols_; }

  void accept() override;

 private:
  DetailControls Controls() const;
  void Apply(const DetailView& view);
  void OnOperandChanged();
  void OnKindSelected();
  void OnSymbolSelected();

  DeviceDetailModel model_;
  std::u16string text_;
  bool busy_ = false;
  QLabel* mark_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QLabel* bitGroupLabel_ = nullptr;
  QComboBox* bitGroup_ = nullptr;
  QRadioButton* value_ = nullptr;
  QRadioButton* address_ = nullptr;
  QRadioButton* pointer_ = nullptr;
  QLabel* indexLabel_ = nullptr;
  QComboBox* index_ = nullptr;
  QListWidget* kinds_ = nullptr;
  QListWidget* symbols_ = nullptr;
};

class CEditorDeviceDlg : public EntryDialog {
  Q_OBJECT
 public:
  // The text holds the coil's operands: the device, then the set value (further ones are dropped).
  CEditorDeviceDlg(QWidget* parent, const Project& project, int32_t block, std::u16string_view text);

  // After OK: the device, and ", " and the set value when there is one.
  const std::u16string& Text() const { return text_; }

  QLabel* DeviceMark() const { return deviceMark_; }
  QLineEdit* DeviceEdit() const { return deviceEdit_; }
  QPushButton* DeviceReference() const { return deviceReference_; }
  QLabel* SetValueMark() const { return setMark_; }
  QLineEdit* SetValueEdit() const { return setEdit_; }
  QPushButton* SetValueReference() const { return setReference_; }

  void accept() override;

 private:
  struct Row {
    std::u16string key;
    int32_t type = -1;
  };
  // Chooses the pins of the two rows by the coil forms the library has and checks both texts.
  void CheckDeviceRows();
  void CheckRow(const Row& row, QLineEdit* edit, QLabel* mark, QPushButton* reference);
  void OnReference(const Row& row, QLineEdit* edit);

  const Project& project_;
  int32_t block_;
  std::u16string text_;
  bool busy_ = false;
  const FunLadUnit* oneOperandCoil_ = nullptr;
  const FunLadUnit* twoOperandCoil_ = nullptr;
  Row device_;
  Row setValue_;
  QLabel* deviceMark_ = nullptr;
  QLineEdit* deviceEdit_ = nullptr;
  QPushButton* deviceReference_ = nullptr;
  QLabel* setMark_ = nullptr;
  QLineEdit* setEdit_ = nullptr;
  QPushButton* setReference_ = nullptr;
};

// The calls that run the dialogs modally over the main window on the current project; each
// changes the caller's text only when its dialog ends with OK.
bool EditDevice(std::u16string& text, int32_t block);
bool EditDeviceDetail(const std::u16string& key, std::u16string& text, int32_t block, int32_t dataType);
// Any operand of the key, checked against the project's second memory-area library.
bool EditDeviceDetailAny(std::u16string& text, const std::u16string& key);

} }  // namespace Tovra::VarnSoft
