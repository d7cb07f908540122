#include "views/InplaceEditors.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "env/Helpers.h"
#include "env/LadMetrics.h"
#include "views/CommandTarget.h"
#include "views/GuiThread.h"
#include "views/QtText.h"
#include "views/TextEntry.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Alt with a character never types into an editor. It still reaches the menus: Alt+E opens the
// Edit menu as it does from the view, and the Edit commands then act on the editor's text.
bool IsAltCharacter(const QKeyEvent* key) {
  return (key->modifiers() & Qt::AltModifier) && !key->text().isEmpty() && key->text().at(0).isPrint();
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// What a key types into a text control, as the control decides it: Enter a line break, and text
// it takes as typed (a printable or private-use character, a character outside the 16-bit range,
// a format character, a tab), not with Ctrl alone; nothing otherwise.
QString TypedText(const QKeyEvent* key) {
  if (IsEnter(key->key())) return QStringLiteral("\n");
  const QString text = key->text();
  if (text.isEmpty()) return {};
  const QChar c = text.at(0);
  if (c.category() == QChar::Other_Format) return text;
  const Qt::KeyboardModifiers modifiers = key->modifiers();
  if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) return {};
  if (c.isPrint() || c.category() == QChar::Other_PrivateUse || c == u'\t') return text;
  if (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) return text;
  return {};
}

// A text of the editor as its plain text gives it (a line separator inside a line and a block's
// end a line break, a no-break space a space), which the owner takes apart at its line breaks.
std::u16string AsPlainText(const QString& text) {
  std::u16string out = ToU16(text);
  for (char16_t& c : out) {
    if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1) c = u'\n';
    else if (c == QChar::Nbsp) c = u' ';
  }
  return out;
}

// The bytes of lines as a comment keeps them, the line breaks between them included; none for
// lines that cannot be written.
std::optional<int64_t> CommentLinesBytes(const QString& text) {
  std::vector<std::u16string> lines;
  SplitTextLines(lines, AsPlainText(text));
  return CommentBytes(lines);
}

// A block's share of the comment's bytes, given back to the count when the block goes: its bytes,
// or a line not counted, which no number stands for.
class LineBytes final : public QTextBlockUserData {
 public:
  using Count = CInplaceEditComment::CommentCount;
  LineBytes(std::shared_ptr<Count> total, std::optional<int64_t> bytes) : total_(std::move(total)), bytes_(bytes) { Add(1); }
  ~LineBytes() override { Add(-1); }
  void Set(std::optional<int64_t> bytes) {
    Add(-1);
    bytes_ = bytes;
    Add(1);
  }
  std::optional<int64_t> Bytes() const { return bytes_; }

 private:
  void Add(int sign) {
    if (bytes_) total_->bytes += sign * *bytes_;
    else total_->uncounted += sign;
  }
  std::shared_ptr<Count> total_;
  std::optional<int64_t> bytes_;
};

// Every editor that exists, for EndOpenInplaceEdits (editors live on the GUI thread only).
std::vector<InplaceBase*>& LiveEditors() {
  static std::vector<InplaceBase*> editors;
  return editors;
}

}  // namespace

InplaceBase::InplaceBase(QWidget* self, int controlId) : self_(self), controlId_(controlId) {
  LiveEditors().push_back(this);
}

InplaceBase::~InplaceBase() {
  QObject::disconnect(menuBarWatch_);
  std::erase(LiveEditors(), this);
}

void EndOpenInplaceEdits() {
  // An owner may open or destroy editors while it takes a result: end a copy of the list, and
  // only editors that still exist.
  const std::vector<InplaceBase*> editors = LiveEditors();
  for (InplaceBase* editor : editors)
    if (std::find(LiveEditors().begin(), LiveEditors().end(), editor) != LiveEditors().end() && editor->IsOpen())
      editor->EndAsFocusLoss();
}

void MoveWindowToRect(const QRect& rect, QWidget* window, bool repaint) {
  window->setGeometry(rect);
  if (repaint) window->update();
}

void InplaceBase::Place(const QRect& rect, bool repaint) {
  MoveWindowToRect(rect, self_, repaint);
  self_->show();
  self_->raise();
  self_->setFocus(Qt::OtherFocusReason);
}

bool InplaceBase::Deliver(InplaceResult& result, bool& closes) {
  if (session_.ending) return false;
  session_.ending = true;
  result.window = self_;
  result.controlId = controlId_;
  result.kind = session_.kind;
  result.subKind = session_.subKind;
  result.closingKey = session_.closingKey;
  closes = (handler_ ? handler_(result) : 0) == 0;
  return true;
}

void InplaceBase::End(int key) {
  if (!session_.open) return;
  session_.closingKey = key;
  InplaceResult result;
  FillValue(result);
  bool closes = false;
  if (!Deliver(result, closes)) return;
  if (closes) {
    Close();
    Empty();
  }
  Finish();
}

void InplaceBase::TellRefusal(const std::u16string& text, int icon) {
  // A shown editor is an open one: closing hides it.
  telling_ = true;
  ShowEntryRefusal(text, self_, icon);
  telling_ = false;
}

void InplaceBase::TellCaughtRefusal() {
  int icon = 16;
  try {
    throw;
  } catch (const ExceptionTextTooLong&) {
    icon = 48;
  } catch (...) {
  }
  TellRefusal(CaughtErrorText(), icon);
}

void InplaceBase::FocusLost(const QFocusEvent* event) {
  if (telling_ || event->reason() == Qt::PopupFocusReason) return;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (event->reason() != Qt::MenuBarFocusReason || !app) return End(InplaceEnter);
  QObject::disconnect(menuBarWatch_);
  menuBarWatch_ = QObject::connect(app, &QApplication::focusChanged, self_, [this](QWidget*, QWidget* now) {
    if (IsMenu(now)) return;
    QObject::disconnect(menuBarWatch_);
    if (now != self_) End(InplaceEnter);
  });
}

void InplaceBase::Close() {
  QObject::disconnect(menuBarWatch_);
  QWidget* owner = Owner();
  if (self_->hasFocus() && owner) owner->setFocus(Qt::OtherFocusReason);
  session_ = InplaceSession{};
  session_.ending = true;  // still delivering; Finish clears it
  self_->hide();
  self_->setGeometry(0, 0, 0, 0);
}

// ---- single-line edit boxes ----

CInplaceEdit::CInplaceEdit(QWidget* parent, int controlId) : QLineEdit(parent), InplaceBase(this, controlId) {
  SetTextKind(TextKind::Name);
  hide();
  setGeometry(0, 0, 0, 0);
}

void CInplaceEdit::SetTextKind(TextKind kind) {
  HoldTextKind(*this, kind, [this](const std::u16string& text) { TellRefusal(text); });
}

void CInplaceEdit::Show(QPoint keyPair, const QRect& rect, const std::u16string& text, int kind) {
  ShowBox(keyPair, rect, text, kind, 0);
}

void CInplaceEdit::ShowBox(QPoint keyPair, const QRect& rect, const std::u16string& text, int kind, int subKind) {
  previous_ = text;
  session_ = InplaceSession{kind, subKind, InplaceEscape, rect, keyPair, false, true};
  setText(ToQString(text));
  Place(rect, false);
  lineCount_ = 1;
}

void CInplaceEdit::FillValue(InplaceResult& result) const { result.text = ToU16(text()); }

void CInplaceEdit::Empty() {
  previous_.clear();
  lineCount_ = 0;
  clear();
}

void CInplaceEdit::Cancel() {
  if (!session_.open) return;
  setText(ToQString(previous_));
  End(InplaceEscape);
}


bool CInplaceEdit::event(QEvent* event) {
  if (wantsAllKeys_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(event);
}

void CInplaceEdit::keyPressEvent(QKeyEvent* event) {
  if (IsAltCharacter(event)) return event->accept();
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    setText(ToQString(previous_));
    return End(InplaceEscape);
  }
  if (IsEnter(event->key())) {
    event->accept();
    return End(InplaceEnter);
  }
  QLineEdit::keyPressEvent(event);
  if (wantsAllKeys_) event->accept();
}

void CInplaceEdit::focusOutEvent(QFocusEvent* event) {
  // The menu bar walked with the keys holds the focus only while the user picks a command, and
  // Cut, Copy and Paste from its Edit menu then act on what is selected here: the box keeps its
  // selection, as it does for a popup (QLineEdit drops it for any other loss of focus).
  if (event->reason() == Qt::MenuBarFocusReason) {
    QFocusEvent keeping(QEvent::FocusOut, Qt::PopupFocusReason);
    QLineEdit::focusOutEvent(&keeping);
  } else {
    QLineEdit::focusOutEvent(event);
  }
  FocusLost(event);
}

CExtendInplaceEdit::CExtendInplaceEdit(QWidget* parent, int controlId) : CInplaceEdit(parent, controlId) {
  wantsAllKeys_ = false;
}

// ---- multi-line comment and text editors ----

CInplaceEditComment::CInplaceEditComment(QWidget* parent, int controlId) : QPlainTextEdit(parent), InplaceBase(this, controlId) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(false);
  // The editor lies over the lines as the view draws them, at the same pitch: it scrolls with the
  // caret but has no bars, and no margin above the first line.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  document()->setDocumentMargin(0);
  hide();
  setGeometry(0, 0, 0, 0);
  connect(this, &QPlainTextEdit::textChanged, this, &CInplaceEditComment::TextChanged);
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int added) { CountChangedLines(position, added); });
}

void CInplaceEditComment::HoldLines(LinesCheck check) {
  holdsComment_ = false;
  check_ = std::move(check);
}

void CInplaceEditComment::CountChangedLines(int position, int added) {
  if (!holdsComment_) return;
  const QTextDocument* text = document();
  QTextBlock block = text->findBlock(position);
  const QTextBlock last = text->findBlock(std::min(position + added, text->characterCount() - 1));
  for (; block.isValid(); block = block.next()) {
    const std::optional<int64_t> bytes = CommentLinesBytes(block.text());
    if (auto* data = static_cast<LineBytes*>(block.userData())) data->Set(bytes);
    else block.setUserData(new LineBytes(lineBytes_, bytes));
    if (block == last) break;
  }
}

std::u16string CInplaceEditComment::CommentRefusal(const QTextBlock& first, const QTextBlock& last,
                                                   const QString& lines) const {
  // The lines the change replaces give back their bytes and their line breaks; a line that cannot
  // be counted is one fewer not counted.
  int64_t replaced = 2 * int64_t(last.blockNumber() - first.blockNumber());
  int64_t uncounted = lineBytes_->uncounted;
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    const auto* data = static_cast<const LineBytes*>(block.userData());
    const std::optional<int64_t> bytes = data ? data->Bytes() : CommentLinesBytes(block.text());
    if (bytes) replaced += *bytes;
    else if (data) --uncounted;
    if (block == last) break;
  }
  const std::optional<int64_t> added = CommentLinesBytes(lines);
  // Named by its first line, as it would then read.
  const std::u16string text = AsPlainText(first.blockNumber() == 0 ? lines : document()->firstBlock().text());
  const std::u16string_view firstLine = std::u16string_view(text).substr(0, text.find(u'\n'));
  if (!added || uncounted > 0) {
    // A line that cannot be written: the inserted lines, or the first other line that holds one.
    std::u16string holder = AsPlainText(lines);
    for (QTextBlock block = document()->firstBlock(); added && block.isValid(); block = block.next()) {
      const auto* data = static_cast<const LineBytes*>(block.userData());
      const bool replacedHere = block.blockNumber() >= first.blockNumber() && block.blockNumber() <= last.blockNumber();
      if (data && !data->Bytes() && !replacedHere) {
        holder = AsPlainText(block.text());
        break;
      }
    }
    return UnwrittenTextWords(firstLine, TextKind::Comment, holder);
  }
  const int64_t bytes = lineBytes_->bytes + 2 * int64_t(document()->blockCount() - 1) - replaced + *added;
  if (bytes <= LongestCommentBytes) return {};
  return TextTooLongWords(firstLine, TextKind::Comment, bytes);
}

bool CInplaceEditComment::Takes(const QString& inserted) {
  if (!session_.open || (!holdsComment_ && !check_)) return true;
  const QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart(), end = cursor.selectionEnd();
  // A comment that even four bytes a character would keep within its bound is not counted.
  const int64_t units = int64_t(document()->characterCount()) - (end - start) + inserted.size();
  if (holdsComment_ && 4 * units <= LongestCommentBytes) return true;
  // The lines the change touches, as they would then read.
  const QTextBlock first = document()->findBlock(start), last = document()->findBlock(end);
  const QString lines = first.text().left(start - first.position()) + inserted + last.text().mid(end - last.position());
  const std::u16string why =
      holdsComment_ ? CommentRefusal(first, last, lines) : check_(AsPlainText(lines), size_t(first.blockNumber()));
  if (why.empty()) return true;
  QMetaObject::invokeMethod(
      this, [self = QPointer<CInplaceEditComment>(this), why] {
        if (self) self->TellRefusal(RefusedEntryText(why));
      },
      Qt::QueuedConnection);
  return false;
}

std::u16string CInplaceEditComment::Text() const { return ToU16(toPlainText()); }

void CInplaceEditComment::Show(QPoint keyPair, const QRect& rect, const std::u16string& text) {
  previous_ = text;
  session_ = InplaceSession{0, 0, InplaceEscape, rect, keyPair, false, false};
  setPlainText(ToQString(text));
  lineCount_ = document()->blockCount();
  session_.rect.setHeight(std::max(rect.height(), HeightOfLines()));
  Place(session_.rect, false);
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  session_.open = true;
}

int CInplaceEditComment::HeightOfLines() const {
  const QAbstractTextDocumentLayout* layout = document()->documentLayout();
  qreal lines = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    lines += layout->blockBoundingRect(block).height();
  // The scroll range counts one pixel more than the lines and their margins.
  return int(std::ceil(lines + 2 * document()->documentMargin())) + 2 * frameWidth() + 1;
}

void CInplaceEditComment::FillValue(InplaceResult& result) const { result.text = Text(); }

void CInplaceEditComment::Empty() {
  previous_.clear();
  lineCount_ = 0;
  clear();
}

void CInplaceEditComment::Report(int key) {
  session_.closingKey = key;
  InplaceResult result;
  FillValue(result);
  bool closes = false;
  if (Deliver(result, closes)) Finish();  // the editor stays open whatever the answer
}


void CInplaceEditComment::TextChanged() {
  if (!session_.open || session_.ending) return;
  const int lines = document()->blockCount();
  if (lines == lineCount_) return;
  lineCount_ = lines;
  // At least the room the view makes for the lines, and as much as they take in the editor's font.
  session_.rect.setHeight(std::max(CommentLinePitch * lines + CommentAreaExtra, HeightOfLines()));
  Report(InplaceGrew);
}


void CInplaceEditComment::keyPressEvent(QKeyEvent* event) {
  if (IsAltCharacter(event)) return event->accept();
  const QTextCursor cursor = textCursor();
  switch (event->key()) {
    case Qt::Key_Escape:
      event->accept();
      {
        const bool wasOpen = session_.open;
        session_.open = false;  // putting the old text back is no growth
        setPlainText(ToQString(previous_));
        session_.open = wasOpen;
      }
      return End(InplaceEscape);
    case Qt::Key_Up:
      if (!cursor.hasSelection() && cursor.blockNumber() == 0) {
        event->accept();
        return End(InplaceUp);
      }
      break;
    case Qt::Key_Down:
      if (!cursor.hasSelection() && cursor.blockNumber() == document()->blockCount() - 1) {
        event->accept();
        return End(InplaceDown);
      }
      break;
    default:
      break;
  }
  // What the key types, a line break for Enter: only when the text then still fits.
  const QString typed = TypedText(event);
  if (!typed.isEmpty() && !Takes(typed)) return event->accept();
  QPlainTextEdit::keyPressEvent(event);
  event->accept();
}

void CInplaceEditComment::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() && !Takes(event->commitString())) return event->accept();
  QPlainTextEdit::inputMethodEvent(event);
}

void CInplaceEditComment::insertFromMimeData(const QMimeData* source) {
  // A paste or a drop.
  if (source && source->hasText() && !Takes(source->text())) return;
  QPlainTextEdit::insertFromMimeData(source);
}

void CInplaceEditComment::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  FocusLost(event);
}

void CInplaceEditComment::wheelEvent(QWheelEvent* event) {
  QWidget* target = Owner();
  event->accept();
  if (!target) return;
  const QPointF at = target->mapFromGlobal(event->globalPosition());
  QWheelEvent forwarded(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                        event->modifiers(), event->phase(), event->inverted(), event->source());
  QCoreApplication::sendEvent(target, &forwarded);
}

// ---- lists ----

CInplaceList::CInplaceList(QWidget* parent, int controlId) : QListWidget(parent), InplaceBase(this, controlId) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  hide();
  setGeometry(0, 0, 0, 0);
}

int CInplaceList::SelectedIndex() const {
  const QList<QListWidgetItem*> items = selectedItems();
  return items.isEmpty() ? -1 : row(items.front());
}

void CInplaceList::ShowList(QPoint keyPair, int kind, int subKind, const std::vector<std::u16string>& choices,
                            int index, const QRect& rect) {
  previous_ = index;
  session_ = InplaceSession{kind, subKind, InplaceEscape, rect, keyPair, false, false};
  clear();
  const QFontMetrics metrics(font());
  for (const std::u16string& choice : choices) {
    auto* item = new QListWidgetItem(ToQString(choice), this);
    item->setSizeHint(QSize(metrics.horizontalAdvance(item->text()), metrics.height()));
  }
  if (index >= 0 && index < count()) setCurrentRow(index);
  else clearSelection();
  Place(rect, true);
  scrollToTop();
  session_.open = true;
}

void CInplaceList::FillValue(InplaceResult& result) const { result.index = SelectedIndex(); }

void CInplaceList::Empty() {
  previous_ = 0;
  clear();
}

void CInplaceList::Cancel() {
  if (!session_.open) return;
  if (previous_ >= 0 && previous_ < count()) setCurrentRow(previous_);
  else clearSelection();
  End(InplaceEscape);
}


void CInplaceList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return Cancel();
  }
  if (IsEnter(event->key())) {
    event->accept();
    return End(InplaceEnter);
  }
  QListWidget::keyPressEvent(event);
  event->accept();
}

void CInplaceList::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  FocusLost(event);
}

void CInplaceList::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) return event->accept();
  QListWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) End(InplaceEnter);
}

void CInplaceList::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) return event->accept();
  QListWidget::mouseReleaseEvent(event);
}

void CInplaceList::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) return event->accept();
  QListWidget::mouseDoubleClickEvent(event);
}

} }  // namespace Tovra::VarnSoft
