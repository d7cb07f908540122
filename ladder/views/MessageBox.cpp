#include "views/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/widgets/DialogUnits.h"
#include "views/GuiThread.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

QPointer<QWidget> gOwner;

// Button slots in the order of the buttons_ array.
int SlotOf(int id) {
  switch (id) {
    case IdOk: return 0;
    case IdYes: return 1;
    case IdNo: return 2;
    case IdCancel: return 3;
    default: return -1;
  }
}

QStyle::StandardPixmap PixmapOf(int icon) {
  switch (icon) {
    case IconStop: return QStyle::SP_MessageBoxCritical;
    case IconQuestion: return QStyle::SP_MessageBoxQuestion;
    case IconExclamation: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

}  // namespace

int IconForFlag(int flag) {
  switch (flag) {
    case 16: return IconStop;
    case 32: return IconQuestion;
    case 48: return IconExclamation;
    default: return IconInformation;
  }
}

MessageBoxDialog::MessageBoxDialog(QWidget* parent, int templateNumber, int icon, std::u16string_view text)
    : QDialog(parent) {
  setWindowTitle(DialogCaption(templateNumber));
  setSizeGripEnabled(true);

  icon_ = new QLabel(this);
  icon_->setGeometry(plat::DuRect(3, 3, 21, 20));
  const int side = std::min(icon_->width(), icon_->height());
  icon_->setPixmap(style()->standardIcon(PixmapOf(icon), nullptr, this).pixmap(side, side));
  icon_->setAlignment(Qt::AlignCenter);

  // A read-only multi-line text, so that long error texts with line breaks can be read and copied.
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setFrameShape(QFrame::NoFrame);
  text_->viewport()->setAutoFillBackground(false);
  text_->setGeometry(plat::DuRect(32, 4, 234, 50));
  // Line ends as the model writes them (CR LF) become plain line breaks.
  QString shown = QString::fromStdU16String(std::u16string(text));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text_->setPlainText(shown);

  switch (templateNumber) {
    case TemplateYesNo:
      AddButton(IdYes, DialogText(templateNumber, IdYes), 81);
      AddButton(IdNo, DialogText(templateNumber, IdNo), 138);
      break;
    case TemplateYesNoCancel:
      AddButton(IdYes, DialogText(templateNumber, IdYes), 53);
      AddButton(IdNo, DialogText(templateNumber, IdNo), 109);
      AddButton(IdCancel, DialogText(templateNumber, IdCancel), 165);
      break;
    default:
      AddButton(IdOk, DialogText(TemplateOk, IdOk), 110);
      break;
  }

  initialSize_ = plat::DuSize(270, 76);
  resize(initialSize_);
  setMinimumSize(initialSize_.width() * 3 / 4, initialSize_.height() * 3 / 4);
  initialText_ = text_->geometry();
  for (int i = 0; i < 4; ++i)
    if (buttons_[i]) initialButtons_[i] = buttons_[i]->geometry();
  resize(SizeForText(shown));
}

namespace {

// A paragraph of the field's text as its layout lays it out (leading included, wrapped at
// `width`, none: unwrapped): the height of its lines, and the width of its widest line.
struct LaidOut {
  qreal height = 0;
  qreal widest = 0;
};

LaidOut LayOut(const QString& paragraph, const QFont& font, const QTextOption& option, qreal width) {
  QTextLayout layout(paragraph, font);
  layout.setTextOption(option);
  LaidOut out;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width > 0 ? width : qreal(std::numeric_limits<int>::max()));
    out.height += line.height();
    if (line.leading() < 0) out.height += std::ceil(line.leading());
    out.widest = std::max(out.widest, line.naturalTextWidth());
  }
  layout.endLayout();
  return out;
}

}  // namespace

QSize MessageBoxDialog::SizeForText(const QString& text) const {
  // The text as the field lays it out: each paragraph in the field's font and its wrapping, at the
  // field's width less the document's margin on either side. Every paragraph is laid out once
  // unwrapped, and only those wider than the field once more, wrapped.
  const QTextDocument* document = text_->document();
  const QFont font = document->defaultFont();
  const QTextOption option = document->defaultTextOption();
  const qreal margin = document->documentMargin();
  const QStringList paragraphs = text.split(u'\n');
  std::vector<LaidOut> unwrapped;
  unwrapped.reserve(size_t(paragraphs.size()));
  qreal widest = 0;
  for (const QString& paragraph : paragraphs) {
    unwrapped.push_back(LayOut(paragraph, font, option, 0));
    widest = std::max(widest, unwrapped.back().widest);
  }
  // The field's height that shows lines of that height whole: its margins and the document's,
  // and the pixel that the field keeps below the last line. Its width less its margins and its
  // scroll bar, which it shows until it is shown itself (the lines then wrap at that width).
  const QMargins frame = text_->contentsMargins();
  const int sides = frame.left() + frame.right() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text_);
  auto fieldHeight = [&](qreal lines) { return int(std::ceil(lines + 2 * margin)) + 1 + frame.top() + frame.bottom(); };
  auto heightAt = [&](int fieldWidth) {
    const qreal width = fieldWidth - sides - 2 * margin;
    qreal lines = 0;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
      const LaidOut& laid = unwrapped[size_t(i)];
      lines += laid.widest <= width ? laid.height : LayOut(paragraphs[i], font, option, width).height;
    }
    return fieldHeight(lines);
  };
  // A short text keeps the box's size.
  const int wholeWidth = int(std::ceil(widest + 2 * margin)) + 1 + sides;
  qreal unwrappedLines = 0;
  for (const LaidOut& laid : unwrapped) unwrappedLines += laid.height;
  if (fieldHeight(unwrappedLines) <= initialText_.height() &&
      (wholeWidth <= initialText_.width() || heightAt(initialText_.width()) <= initialText_.height()))
    return initialSize_;
  // A text longer than the box grows it, wider first (no wider than its longest line), then
  // taller, up to three quarters of the screen it is shown on; past that the text scrolls.
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  const int mostWidth = std::max(initialSize_.width(), room.width() * 3 / 4);
  const int mostHeight = std::max(initialSize_.height(), room.height() * 3 / 4);
  const int width = std::clamp(wholeWidth, initialText_.width(), initialText_.width() + mostWidth - initialSize_.width());
  const int height = std::max(width >= wholeWidth ? fieldHeight(unwrappedLines) : heightAt(width), initialText_.height());
  return {initialSize_.width() + width - initialText_.width(),
          std::min(initialSize_.height() + height - initialText_.height(), mostHeight)};
}

void MessageBoxDialog::AddButton(int id, const QString& text, int x) {
  auto* button = new QPushButton(text, this);
  button->setGeometry(plat::DuRect(x, 58, 50, 14));
  const bool first = std::none_of(std::begin(buttons_), std::end(buttons_), [](QPushButton* b) { return b; });
  button->setDefault(first);
  button->setAutoDefault(true);
  connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
  buttons_[SlotOf(id)] = button;
}

QPushButton* MessageBoxDialog::Button(int id) const {
  const int slot = SlotOf(id);
  return slot < 0 ? nullptr : buttons_[slot];
}

void MessageBoxDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (initialSize_.isEmpty()) return;
  const int dW = width() - initialSize_.width();
  const int dH = height() - initialSize_.height();
  // The text grows with the box; the buttons stay centred under it, at the bottom.
  text_->setGeometry(initialText_.adjusted(0, 0, dW, dH));
  for (int i = 0; i < 4; ++i)
    if (buttons_[i]) buttons_[i]->setGeometry(initialButtons_[i].translated(dW / 2, dH));
  update();
}

void SetDialogOwner(QWidget* owner) { gOwner = owner; }

QWidget* DialogOwner() { return gOwner.data(); }

void ShowStatusLine(const QString& text) {
  if (auto* window = qobject_cast<QMainWindow*>(DialogOwner())) window->statusBar()->showMessage(text);
}

void ClearStatusLine(const QString& text) {
  auto* window = qobject_cast<QMainWindow*>(DialogOwner());
  if (window && window->statusBar()->currentMessage() == text) window->statusBar()->clearMessage();
}

int RunMessageBox(int templateNumber, int icon, std::u16string_view text) {
  // Closing the box without a button (Escape, the close box) counts as Cancel.
  int result = IdCancel;
  const std::u16string copy(text);
  RunOnGuiThread([&] {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    MessageBoxDialog box(DialogOwner(), templateNumber, icon, copy);
    const int answer = box.exec();
    result = answer == QDialog::Rejected ? IdCancel : answer;
  });
  return result;
}

int ShowErrorBox(std::u16string_view text, int iconFlag) {
  return RunMessageBox(TemplateOk, IconForFlag(iconFlag), text);
}

int AskYesNo(std::u16string_view question, int iconFlag) {
  return RunMessageBox(TemplateYesNo, IconForFlag(iconFlag), question);
}

int AskYesNoCancel(std::u16string_view question) {
  return RunMessageBox(TemplateYesNoCancel, IconQuestion, question);
}

} }  // namespace Tovra::VarnSoft
