#pragma once
// The designer's pictures, drawn at run time: the tool cursors (locked
// ones carry a padlock), the action icons and the splash picture.
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <string_view>

namespace clavo::designer {

// The cursor of a surface's cursor number: 0 the arrow, the resize cursors
// of the handles, the tool cursors 1..7 (101..107 locked) and 51 (keypool).
QCursor DesignCursor(int number);
QIcon ActionIcon(std::string_view actionName);
// 300 x 300 pixels, meant to be cut to its inscribed ellipse.
QPixmap SplashPicture();

}  // namespace clavo::designer
