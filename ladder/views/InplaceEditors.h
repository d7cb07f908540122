// The small editors laid over a spot being edited: the grid's edit box and drop-down list, and
// the program editor's operand box, choice list, comment editor and statement-text editor. They
// share one protocol: the owner shows an editor with a value, a rectangle and numbers of its own;
// the editor takes the focus; when it ends (Escape, Enter, loss of focus, a click on a choice, the
// caret leaving the text up or down) it reports once to its owner with the value and the key
// that ended it, and closes when the owner answers 0.
#pragma once

#include <QListWidget>
#include <QMetaObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTextBlock>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

// The key or event that ended an editor.
enum InplaceKey : int {
  InplaceEnter = 13,   // Enter, loss of focus, or a click on a choice
  InplaceEscape = 27,  // also the key of an editor that is open and not yet ended
  InplaceUp = 38,      // Up with the caret on the first line
  InplaceDown = 40,    // Down with the caret on the last line
  InplaceGrew = 45,    // the text gained or lost a line; the editor stays open
};

inline constexpr int kInplaceReturnCode = -4;

// What an editor reports to its owner.
struct InplaceResult {
  QWidget* window = nullptr;
  int controlId = 0;
  int code = kInplaceReturnCode;
  std::u16string text;  // edit boxes: the current text
  int index = -1;       // lists: the selected choice, -1 for none
  int kind = 0;
  int subKind = 0;
  int closingKey = InplaceEscape;
};

// The owner's answer: 0 closes the editor, anything else keeps it open as it is.
using InplaceHandler = std::function<int(const InplaceResult&)>;

// Moves a window to a rectangle (the program editor moves an open editor with its scrolled
// content).
void MoveWindowToRect(const QRect& rect, QWidget* window, bool repaint);

// Ends every open editor as a loss of focus does, so that what was typed is handed to its owner
// before a command takes the link (the owners ignore results while the PLC is online) and
// nothing typed is dropped.
void EndOpenInplaceEdits();

// What every editor keeps between Show and its close.
struct InplaceSession {
  int kind = 0;
  int subKind = 0;
  int closingKey = InplaceEscape;
  QRect rect;
  QPoint keyPair;  // the owner's two numbers, read back while open; not reported
  bool ending = false;
  bool open = false;
};

// What the editors share: their control id, the owner's handler and window, and the session.
class InplaceBase {
 public:
  InplaceBase(QWidget* self, int controlId);
  virtual ~InplaceBase();

  // The window that gets the focus back and the wheel (the parent when none is set).
  void SetOwner(QWidget* owner) { owner_ = owner; }
  QWidget* Owner() const { return owner_ ? owner_.data() : self_->parentWidget(); }

  void SetHandler(InplaceHandler handler) { handler_ = std::move(handler); }
  bool IsOpen() const { return session_.open; }
  // Ends an open editor as a loss of focus does (closing key 13), so its text is handed over.
  void EndAsFocusLoss() { End(InplaceEnter); }
  // Tells the user in a box (with the icon, 48 the exclamation, 16 the error) that a key, a paste
  // or the value it ended with was refused; the editor stays open with the text it had (the box
  // taking the focus is no end of the edit) and has the keyboard again after it.
  void TellRefusal(const std::u16string& text, int icon = 48);
  // The same for the error being handled (inside a catch block): a text too long with the
  // exclamation, any other with the error icon.
  void TellCaughtRefusal();
  const InplaceSession& Session() const { return session_; }

 protected:
  void Place(const QRect& rect, bool repaint);
  // Sends the result unless one is being delivered already; false then. `closes` tells whether
  // the owner answered 0.
  bool Deliver(InplaceResult& result, bool& closes);
  // Reports the end with the key; when the owner answers 0, closes the editor and empties it.
  void End(int key);
  // Hides the editor at an empty rectangle and hands the focus back to the owner when it had it.
  void Close();
  // What a loss of focus does: a popup (a context menu of the editor's own, an open menu) gives
  // the focus back, so the edit goes on; the menu bar walked with the keys (Alt, Alt+E) holds it
  // for a while, and the edit ends only when the focus goes on from there to another widget
  // than the editor; any other loss ends the edit (closing key 13).
  void FocusLost(const QFocusEvent* event);
  virtual void FillValue(InplaceResult& result) const = 0;
  virtual void Empty() = 0;
  void Finish() { session_.ending = false; }

  QWidget* self_;
  int controlId_;
  InplaceHandler handler_;
  QPointer<QWidget> owner_;
  InplaceSession session_;
  QMetaObject::Connection menuBarWatch_;  // while the menu bar holds the focus taken from the editor
  bool telling_ = false;                  // while a refusal's box holds the focus
};

// The single-line edit box of the program editor. It wants every key: Tab stays in it. It holds
// a text of its kind (a name, unless told otherwise): however long a text that fits, and a key or
// paste that would go beyond it is refused (TextEntry.h).
class CInplaceEdit : public QLineEdit, public InplaceBase {
  Q_OBJECT
 public:
  CInplaceEdit(QWidget* parent, int controlId);

  void Show(QPoint keyPair, const QRect& rect, const std::u16string& text, int kind);
  // The kind of text it holds from now on.
  void SetTextKind(TextKind kind);

  const std::u16string& PreviousText() const { return previous_; }
  int LineCount() const { return lineCount_; }
  // Ends the editor as Escape does (the text it opened with, closing key 27), from outside.
  void Cancel();

 protected:
  void ShowBox(QPoint keyPair, const QRect& rect, const std::u16string& text, int kind, int subKind);
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  bool wantsAllKeys_ = true;

 private:
  void FillValue(InplaceResult& result) const override;
  void Empty() override;

  std::u16string previous_;
  int lineCount_ = 0;
};

// The grid's edit box: the grid passes its list row and column as kind and sub-kind; Tab leaves it
// as it leaves any field.
class CExtendInplaceEdit final : public CInplaceEdit {
  Q_OBJECT
 public:
  CExtendInplaceEdit(QWidget* parent, int controlId);
  void Show(QPoint keyPair, const QRect& rect, const std::u16string& text, int kind, int subKind) {
    ShowBox(keyPair, rect, text, kind, subKind);
  }
};

// The multi-line editor of a network's comment. It opens at least as tall as every line it holds
// takes, the first line on top. Enter breaks the line; Up on the first line and Down on the last
// end it; a change of its line count is reported (closing key 45) with the stored rectangle's
// bottom moved to fit, and the owner makes room. The wheel scrolls the owner. A key, paste, drop
// or input that would make its text more than a project keeps is refused, and the text stays as
// it was: as a comment, the whole text within a comment's bound (its lines counted as they
// change, so that a key costs what its line costs), unless told to hold its lines by a check.
class CInplaceEditComment : public QPlainTextEdit, public InplaceBase {
  Q_OBJECT
 public:
  // Why lines are more than the editor holds, or empty when they are not: the lines a key, paste
  // or input changes, as they would then read, the first of them the editor's line `firstLine`
  // (counted from 0).
  using LinesCheck = std::function<std::u16string(std::u16string_view lines, size_t firstLine)>;

  CInplaceEditComment(QWidget* parent, int controlId);

  void Show(QPoint keyPair, const QRect& rect, const std::u16string& text);
  // From now on the editor holds its lines by the check (nothing, for an empty one) instead of as
  // a comment.
  void HoldLines(LinesCheck check);

  int LineCount() const { return lineCount_; }
  std::u16string Text() const;

  // The count of the comment's lines: the bytes of those counted, without the line breaks between
  // them, and the number of lines that cannot be written, which no count of bytes stands for.
  struct CommentCount {
    int64_t bytes = 0;
    int64_t uncounted = 0;
  };

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Whether the text with `inserted` in place of the selection is one the editor holds; the
  // refusal is told once the event that brought it is handled.
  bool Takes(const QString& inserted);
  // Why the comment with the lines changed so is more than a comment holds, or empty.
  std::u16string CommentRefusal(const QTextBlock& first, const QTextBlock& last, const QString& lines) const;
  // Counts the lines a change of the text left (the blocks from `position` to `position` +
  // `added`) as a comment's lines.
  void CountChangedLines(int position, int added);
  void FillValue(InplaceResult& result) const override;
  void Empty() override;
  void Report(int key);
  void TextChanged();
  // The height that shows every line without scrolling.
  int HeightOfLines() const;

  std::u16string previous_;
  int lineCount_ = 0;
  bool holdsComment_ = true;
  LinesCheck check_;
  // Every line as a comment keeps it; each block's share is its data's, given back when the block
  // goes.
  std::shared_ptr<CommentCount> lineBytes_ = std::make_shared<CommentCount>();
};

// The same editor for a statement-list network's text.
class CInplaceEditContent final : public CInplaceEditComment {
  Q_OBJECT
 public:
  using CInplaceEditComment::CInplaceEditComment;
};

// The program editor's choice list: opens on its first choice. One click chooses.
class CInplaceList : public QListWidget, public InplaceBase {
  Q_OBJECT
 public:
  CInplaceList(QWidget* parent, int controlId);

  void Show(int kind, int subKind, QPoint keyPair, const std::vector<std::u16string>& choices, const QRect& rect) {
    ShowList(keyPair, kind, subKind, choices, 0, rect);
  }

  int SelectedIndex() const;
  void Cancel();

 protected:
  void ShowList(QPoint keyPair, int kind, int subKind, const std::vector<std::u16string>& choices, int index,
                const QRect& rect);
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void FillValue(InplaceResult& result) const override;
  void Empty() override;

  int previous_ = 0;
};

// The grid's drop-down list: opens on the cell's current choice.
class CExtendInplaceList final : public CInplaceList {
  Q_OBJECT
 public:
  using CInplaceList::CInplaceList;
  void Show(QPoint keyPair, int kind, int subKind, const std::vector<std::u16string>& choices, int index,
            const QRect& rect) {
    ShowList(keyPair, kind, subKind, choices, index, rect);
  }
};

} }  // namespace Tovra::VarnSoft
