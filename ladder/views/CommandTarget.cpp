#include "views/CommandTarget.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace Tovra { inline namespace VarnSoft {

namespace {

struct FocusTrack {
  QPointer<QApplication> app;     // the application whose focus changes are followed
  QPointer<QWidget> beforeMenus;  // the last focus widget that was no menu
};

FocusTrack& Track() {
  static FocusTrack track;
  return track;
}

// Follows the focus from the application's start, so that the widget the menus took the keyboard
// from is known whenever they hold it.
void TrackFocus() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  FocusTrack& track = Track();
  if (!app || track.app == app) return;
  track.app = app;
  track.beforeMenus = QApplication::focusWidget();
  if (IsMenu(track.beforeMenus)) track.beforeMenus = nullptr;
  QObject::connect(app, &QApplication::focusChanged, app, [](QWidget* old, QWidget* now) {
    if (!IsMenu(now)) Track().beforeMenus = now;
    else if (!IsMenu(old)) Track().beforeMenus = old;
  });
}
Q_COREAPP_STARTUP_FUNCTION(TrackFocus)

}  // namespace

bool IsMenu(const QWidget* widget) { return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget); }

QWidget* WorkFocusWidget() {
  TrackFocus();
  QWidget* focus = QApplication::focusWidget();
  return IsMenu(focus) ? Track().beforeMenus.data() : focus;
}

bool WorkFocusWithin(const QWidget* widget) {
  const QWidget* focus = WorkFocusWidget();
  return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

} }  // namespace Tovra::VarnSoft
