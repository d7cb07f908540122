// Root of VarnSoft's exception classes. Each object carries one text, already in the
// user-interface language of the moment it was constructed.
#pragma once

#include <string>
#include <string_view>

#include "env/Language.h"

namespace Tovra { inline namespace VarnSoft {

class ExceptionError {
 public:
  ExceptionError() = default;
  ExceptionError(const ExceptionError&) = default;
  ExceptionError& operator=(const ExceptionError&) = default;
  virtual ~ExceptionError() = default;

  const std::u16string& Message() const { return message_; }

 protected:
  // Replaces the text by the current language's entry of the triple; constructors of more
  // derived classes run later, so the most derived class's text is the one that remains.
  void SetText(const char16_t* english, const char16_t* chinese, const char16_t* portuguese) {
    const char16_t* text = PickByLanguage(english, chinese, portuguese);
    message_ = text ? text : u"";
  }
  // The detail form: the class text followed directly by the detail.
  void AppendDetail(std::u16string_view detail) { message_.append(detail); }

 private:
  std::u16string message_;
};

} }  // namespace Tovra::VarnSoft

// One exception class with its own text triple and no data of its own.
#define TOVRA_EXCEPTION_CLASS(Name, Base, En, Zh, Pt) \
  class Name : public Base {                          \
   public:                                            \
    Name() { SetText(En, Zh, Pt); }                   \
  };

// The same with the detail form: the detail is appended to the class text.
#define TOVRA_EXCEPTION_CLASS_DETAIL(Name, Base, En, Zh, Pt) \
  class Name : public Base {                                 \
   public:                                                   \
    Name() { SetText(En, Zh, Pt); }                          \
    explicit Name(std::u16string_view detail) {              \
      SetText(En, Zh, Pt);                                   \
      AppendDetail(detail);                                  \
    }                                                        \
  };
