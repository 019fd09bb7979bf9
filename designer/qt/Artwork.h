#pragma once
// The designer's pictures: the tool cursors (locked ones carry a padlock),
// the action icons (the desktop theme's, else our own from the program's
// resources) and the splash picture.
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <string_view>

namespace clavo::designer {

// The cursor of a surface's cursor number: 0 the arrow, the resize cursors
// of the handles, the tool cursors 1..7 (101..107 locked) and 51 (keypool).
QCursor DesignCursor(int number);
// The icon of an action by its name; none for actions without one.
QIcon ActionIcon(std::string_view actionName);
// 300 x 300 pixels, meant to be cut to its inscribed ellipse.
QPixmap SplashPicture();

}  // namespace clavo::designer
