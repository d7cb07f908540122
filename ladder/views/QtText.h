// Wide text at the widgets: the model's UTF-16 strings and Qt's strings hold the same units.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace Tovra { inline namespace VarnSoft {

inline QString ToQString(std::u16string_view text) { return QString::fromUtf16(text.data(), qsizetype(text.size())); }

inline std::u16string ToU16(const QString& text) { return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())); }

} }  // namespace Tovra::VarnSoft
