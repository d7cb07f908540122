// The application's style, but for the icons of its standard pictures: one icon for each,
// handed out at every call. Qt's pixmap cache keeps what it painted of an icon under that icon's
// own key until the cache is full (10 MiB of pictures, and their keys besides), while the style
// itself makes a new icon at every call. Every window made anew for one use (a file dialog for
// each Open, a message box for each question) would leave the pictures of its buttons and its
// file list behind in the cache, use after use.
#pragma once

#include <QProxyStyle>
#include <map>
#include <utility>

namespace Tovra { inline namespace VarnSoft {

class SteadyIconStyle : public QProxyStyle {
 public:
  explicit SteadyIconStyle(QStyle* base);
  QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override;

 private:
  // By picture and layout direction (which turns the arrows).
  mutable std::map<std::pair<int, bool>, QIcon> icons_;
};

// Puts the style in front of the application's style, once.
void UseSteadyIcons();

} }  // namespace Tovra::VarnSoft
