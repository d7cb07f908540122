// The standard pictures of the windows that both programs make anew for one use (a file dialog
// for each Open or Save As, a message box for each question), kept the same from use to use.
// Qt's pixmap cache keeps what it painted of an icon under that icon's own key until the cache is
// full (10 MiB of pictures, and their keys besides). The application's style makes a new icon for
// a standard picture at every call, and a file dialog's file list a new blank picture for its
// header at every paint, so each such window would leave its pictures behind in the cache, use
// after use.
#pragma once

#include <QIcon>
#include <QString>

namespace plat {

// Puts a style in front of the application's style, once: the same style, but one icon for each
// standard picture, handed out at every call, and one for each header picture that a model hands
// out anew at every paint (the blank one of every file dialog's file list). It keeps to drawing:
// the dialogs' models, views and selections stay Qt's own. Setting a style resets the fonts that
// the desktop gives some widget classes of their own over a font the program set for all widgets,
// so this goes in before the program sets its font.
void UseSteadyIcons();

// The icon of a picture file (one of the program's resources), one for each file, handed out at
// every call: a dialog made anew for each use shows the same icons on its buttons and as its
// window's icon, whose pictures the cache holds already, where icons made anew from the file
// would each leave theirs behind. GUI thread only.
QIcon SteadyIcon(const QString& file);

}  // namespace plat
