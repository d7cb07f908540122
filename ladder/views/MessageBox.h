// VarnSoft's own message box in its three forms (OK, Yes/No, Yes/No/Cancel) and the helpers
// through which every message, question and error of the program is shown. The helpers may be
// called from any thread: the box runs on the GUI thread and the caller waits for the answer.
#pragma once

#include <QDialog>
#include <QRect>
#include <string_view>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Tovra { inline namespace VarnSoft {

// Results, the numbers of the buttons that end the box.
enum MessageBoxResult : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

// Templates (resource numbers) of the three forms.
enum MessageBoxTemplate : int { TemplateOk = 132, TemplateYesNo = 133, TemplateYesNoCancel = 134 };

// Icons, by the numbers of the system icons.
enum MessageBoxIcon : int { IconStop = 32513, IconQuestion = 32514, IconExclamation = 32515, IconInformation = 32516 };

// The icon of a helper's icon flag: 16 stop, 32 question, 48 exclamation, anything else information.
int IconForFlag(int flag);

class MessageBoxDialog : public QDialog {
  Q_OBJECT
 public:
  // The text is copied into the box; the form follows from the template.
  MessageBoxDialog(QWidget* parent, int templateNumber, int icon, std::u16string_view text);

  QLabel* IconControl() const { return icon_; }
  QPlainTextEdit* TextControl() const { return text_; }
  // The button with the result id, or nullptr when the form has none.
  QPushButton* Button(int id) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AddButton(int id, const QString& text, int x);
  // The box's size for its text: the size it starts with when that shows the text whole, else one
  // that grows with the text, up to most of the screen.
  QSize SizeForText(const QString& text) const;

  QLabel* icon_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QPushButton* buttons_[4] = {};  // OK, Yes, No, Cancel
  QSize initialSize_;
  QRect initialText_;
  QRect initialButtons_[4];
};

// The window that owns every box and file dialog (the main window once it exists).
void SetDialogOwner(QWidget* owner);
QWidget* DialogOwner();

// Runs a box of the template with the icon and text modally on the GUI thread; its result.
int RunMessageBox(int templateNumber, int icon, std::u16string_view text);

int ShowErrorBox(std::u16string_view text, int iconFlag = 16);
int AskYesNo(std::u16string_view question, int iconFlag = 32);
// With the question icon.
int AskYesNoCancel(std::u16string_view question);

// A short note in the status line of the owner's main window, where no answer is needed. GUI
// thread only.
void ShowStatusLine(const QString& text);
// Takes the note away again once it no longer holds: when the status line still shows this text,
// it is cleared (as the next status text would replace it). GUI thread only.
void ClearStatusLine(const QString& text);

} }  // namespace Tovra::VarnSoft
