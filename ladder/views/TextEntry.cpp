#include "views/TextEntry.h"

#include <QMetaObject>
#include <QPointer>
#include <QValidator>
#include <limits>

#include "model/Project.h"
#include "model/RepairNotes.h"
#include "views/MessageBox.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Refuses every text beyond its kind. The line edit then keeps the text it had before the key,
// paste or drop; the refusal is told after the edit has handled the event, never inside it.
class TextKindValidator final : public QValidator {
 public:
  TextKindValidator(QLineEdit& edit, TextKind kind, EntryRefusal refuse)
      : QValidator(&edit), edit_(&edit), kind_(kind), refuse_(std::move(refuse)) {}

  void Hold(TextKind kind, EntryRefusal refuse) {
    kind_ = kind;
    refuse_ = std::move(refuse);
  }

  State validate(QString& input, int&) const override {
    const std::u16string_view text(reinterpret_cast<const char16_t*>(input.utf16()), size_t(input.size()));
    const std::u16string why = FindTypedTextTooLong(text, kind_, CurrentProjectOrNull());
    if (why.empty()) return Acceptable;
    if (!telling_) {
      telling_ = true;
      QMetaObject::invokeMethod(
          edit_,
          [self = QPointer<const TextKindValidator>(this), why] {
            if (!self) return;
            if (self->refuse_) {
              const EntryRefusal refuse = self->refuse_;
              refuse(RefusedEntryText(why));
            } else {
              ShowEntryRefusal(RefusedEntryText(why), self->edit_);
            }
            if (self) self->telling_ = false;
          },
          Qt::QueuedConnection);
    }
    return Invalid;
  }

 private:
  QLineEdit* edit_;
  TextKind kind_;
  EntryRefusal refuse_;
  mutable bool telling_ = false;
};

}  // namespace

std::u16string RefusedEntryText(std::u16string_view why) {
  return ExceptionTextTooLong(u"\r\n  " +
                              std::u16string(SayInUiLanguage(u"The text was not taken: ", u"未接受该文本：",
                                                             u"O texto não foi aceito: ")) +
                              std::u16string(why))
      .Message();
}

void ShowEntryRefusal(const std::u16string& text, QWidget* edit, int icon) {
  const QPointer<QWidget> back = edit;
  ShowErrorBox(text, icon);
  if (!back || !back->isVisible()) return;
  back->window()->activateWindow();
  back->setFocus(Qt::OtherFocusReason);
}

void HoldTextKind(QLineEdit& edit, TextKind kind, EntryRefusal refuse) {
  // However long a text that fits: the validator, not a length in characters, decides.
  edit.setMaxLength(std::numeric_limits<int>::max());
  for (QObject* child : edit.children()) {
    if (auto* validator = dynamic_cast<TextKindValidator*>(child)) {
      validator->Hold(kind, std::move(refuse));
      edit.setValidator(validator);
      return;
    }
  }
  edit.setValidator(new TextKindValidator(edit, kind, std::move(refuse)));
}

} }  // namespace Tovra::VarnSoft
