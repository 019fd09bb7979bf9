/*
 * Builds the designer's pictures at run time: action icons taken from the desktop theme or from
 * SVG pictures in the program's resources, tool cursors painted as a cross hair with the tool's
 * picture and an optional padlock, and the splash picture. The icon table is a single X-macro list
 * expanded into kIcons, which ActionIcon searches by action name. DesignCursor maps cursor numbers
 * either to standard resize cursors or to painted tool cursors, and caches the painted ones for
 * the life of the program. drawPicture is the one routine that renders a resource SVG, and both
 * icons and cursors use it.
 */
#include "Artwork.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>

#include "clavo/designer/DesignTool.h"

namespace clavo::designer {

namespace {

// X(action, name in the desktop's icon theme ("" for none), our own
// picture in the program's resources ("" for none)). The theme's icon is
// taken when the theme has one; ours otherwise. The tools are always ours.
#define CLAVO_ACTION_ICONS(X)                                       \
  X(FileNew, "document-new", "document-new.svg")                    \
  X(FileOpen, "document-open", "document-open.svg")                 \
  X(FileSave, "document-save", "document-save.svg")                 \
  X(FileSaveAs, "document-save-as", "document-save-as.svg")         \
  X(FileClose, "document-close", "")                                \
  X(FileRun, "media-playback-start", "run.svg")                     \
  X(FileCloseRuntime, "media-playback-stop", "close-runtime.svg")   \
  X(FileExit, "application-exit", "exit.svg")                       \
  X(EditUndo, "edit-undo", "edit-undo.svg")                         \
  X(EditRedo, "edit-redo", "edit-redo.svg")                         \
  X(EditCut, "edit-cut", "edit-cut.svg")                            \
  X(EditCopy, "edit-copy", "edit-copy.svg")                         \
  X(EditPaste, "edit-paste", "edit-paste.svg")                      \
  X(EditSelectAll, "edit-select-all", "")                           \
  X(EditDelete, "edit-delete", "")                                  \
  X(ViewShowGrid, "", "show-grid.svg")                              \
  X(ViewSnapToGrid, "", "snap-to-grid.svg")                         \
  X(ViewShowRegions, "", "show-regions.svg")                        \
  X(ViewShowKeypool, "", "show-keypool.svg")                        \
  X(ViewOptions, "preferences-system", "")                          \
  X(ZoomIn, "zoom-in", "zoom-in.svg")                               \
  X(ZoomOut, "zoom-out", "zoom-out.svg")                            \
  X(Zoom100, "zoom-original", "")                                   \
  X(ToolsSelect, "", "tool-select.svg")                             \
  X(ToolsKey, "", "tool-key.svg")                                   \
  X(ToolsLabel, "", "tool-label.svg")                               \
  X(ToolsImage, "", "tool-image.svg")                               \
  X(ToolsIndicator, "", "tool-indicator.svg")                       \
  X(ToolsRegion, "", "tool-region.svg")                             \
  X(ToolsPanel, "", "tool-panel.svg")                               \
  X(ToolsPageControl, "", "tool-page-control.svg")                  \
  X(ToolsNewPage, "", "tool-new-page.svg")                          \
  X(HelpContents1, "help-contents", "")                             \
  X(HelpAbout, "help-about", "")

// One table row. The action is the stringized macro identifier, so a lookup must use that exact
// spelling, such as "FileNew".
struct IconRow {
  std::string_view action;
  const char* theme;
  const char* picture;
};

// Each X entry expands to one brace row, so the table holds the rows in list order. The row macro
// is undefined at once so it cannot reach later code.
constexpr IconRow kIcons[] = {
#define CLAVO_ICON_ROW(action, theme, picture) {#action, theme, picture},
    CLAVO_ACTION_ICONS(CLAVO_ICON_ROW)
#undef CLAVO_ICON_ROW
};

// A linear search that answers the first row whose name matches exactly, or null for an unknown
// name.
const IconRow* iconRowOf(std::string_view action) {
  for (const IconRow& row : kIcons)
    if (row.action == action) return &row;
  return nullptr;
}

// One of our pictures drawn at a size (transparent where it draws nothing).
QPixmap drawPicture(const char* picture, int size) {
  QPixmap pixmap(size, size);
  // A new QPixmap has undefined contents, so it is cleared first. The SVG is then scaled to fill
  // the whole square.
  pixmap.fill(Qt::transparent);
  QSvgRenderer svg(QStringLiteral(":/icons/") + QLatin1String(picture));
  QPainter p(&pixmap);
  svg.render(&p, QRectF(0, 0, size, size));
  return pixmap;
}

// Our picture at the sizes menus and tool bars use.
QIcon ownIcon(const char* picture) {
  QIcon icon;
  // With five rendered sizes, QIcon can pick the closest one for each menu or tool bar instead of
  // scaling a single pixmap.
  for (int size : {16, 22, 24, 32, 48}) icon.addPixmap(drawPicture(picture, size));
  return icon;
}

// The picture a tool's cursor carries: its tool button's.
const char* toolPicture(int tool) {
  // Any tool not listed answers null, and its cursor is the bare cross hair.
  switch (tool) {
    case dtKey: return "tool-key.svg";
    case dtLabel: return "tool-label.svg";
    case dtImage: return "tool-image.svg";
    case dtIndicator: return "tool-indicator.svg";
    case dtKeypool: return "show-keypool.svg";
    case dtRegion: return "tool-region.svg";
    case dtPanel: return "tool-panel.svg";
    case dtPageControl: return "tool-page-control.svg";
    default: return nullptr;
  }
}

// Paints a 32 x 32 cursor: the cross hair in the top left, the tool's 16-pixel picture at (15, 15)
// in the lower right and, for a locked tool, a padlock in the lower left.
QCursor makeToolCursor(int tool, bool locked) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  // Antialiasing is off so the 1-pixel lines stay sharp on the pixel grid.
  p.setRenderHint(QPainter::Antialiasing, false);
  // Cross hair with its hot spot at (7, 7), white-edged so it shows on any
  // background.
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass draws a 3-pixel white line and the second draws a 1-pixel black line over it,
    // which leaves a white rim on each side.
    p.setPen(QPen(pass == 0 ? Qt::white : Qt::black, pass == 0 ? 3 : 1));
    p.drawLine(7, 0, 7, 14);
    p.drawLine(0, 7, 14, 7);
  }
  if (const char* picture = toolPicture(tool)) p.drawPixmap(15, 15, drawPicture(picture, 16));
  if (locked) {
    // A padlock below the cross hair.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 200, 0));
    p.drawRect(QRect(2, 23, 7, 6));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half of the
    // ellipse as the shackle, just above the body's top at y 23.
    p.drawArc(QRect(3, 19, 5, 7), 0, 180 * 16);
  }
  // Ending the painter finishes the drawing before the pixmap is copied into the cursor.
  p.end();
  return QCursor(pm, 7, 7);
}

}  // namespace

QCursor DesignCursor(int number) {
  // The four resize numbers map straight to Qt's standard cursors and are not cached.
  switch (number) {
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    default: break;
  }
  static QHash<int, QCursor> cache;
  // A painted cursor is built once per number and then served from the cache.
  if (auto it = cache.find(number); it != cache.end()) return *it;
  int tool = -1;
  // A number above 100 is the locked form of the number 100 lower. For example, 103 becomes base 3
  // with a padlock.
  bool locked = number > 100;
  const int base = locked ? number - 100 : number;
  for (int t = 0; t < kDesignToolCount; ++t)
    if (ToolCursor(TDesignTool(t), false) == base && base != 0) tool = t;
  // A number that matches no tool falls back to the arrow and is not cached.
  if (tool < 0) return QCursor(Qt::ArrowCursor);
  QCursor c = makeToolCursor(tool, locked);
  cache.insert(number, c);
  return c;
}

// For example, FileClose gets the theme's "document-close" when the theme has it and an empty icon
// otherwise, because it has no picture of its own. ViewShowGrid has no theme name and always gets
// its own picture.
QIcon ActionIcon(std::string_view actionName) {
  const IconRow* row = iconRowOf(actionName);
  if (!row) return {};
  const QString theme = QString::fromLatin1(row->theme);
  if (!theme.isEmpty() && QIcon::hasThemeIcon(theme)) return QIcon::fromTheme(theme);
  // An empty picture string, tested by its first character, also gives a null icon.
  return *row->picture ? ownIcon(row->picture) : QIcon();
}

QPixmap SplashPicture() {
  QPixmap pm(300, 300);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient's centre at (120, 110) sits left of and above the circle's centre at (150, 150),
  // so the upper left is lit.
  QRadialGradient g(QPointF(120, 110), 220);
  g.setColorAt(0, QColor(90, 150, 230));
  g.setColorAt(1, QColor(20, 40, 110));
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRect(0, 0, 300, 300));
  // A few keys of a keyboard.
  p.setPen(QPen(QColor(30, 30, 30), 1));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 5 - (row == 2); ++col) {
      p.setBrush(QColor(240, 240, 240));
      // Each row shifts 9 pixels right and 32 down. Row 0 spans x 62 to 236 and row 2 spans x 80
      // to 218, and the bottom of row 2 at y 240 stays inside the circle.
      p.drawRoundedRect(QRectF(62 + col * 36 + row * 9, 150 + row * 32, 30, 26), 4, 4);
    }
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(30);
  f.setBold(true);
  p.setFont(f);
  // The title band (y 70 to 110) and the subtitle band (y 108 to 132) sit above the keys, which
  // start at y 150.
  p.drawText(QRect(0, 70, 300, 40), Qt::AlignCenter, "PadForge");
  f.setPixelSize(14);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRect(0, 108, 300, 24), Qt::AlignCenter, "Quillon PadForge 3.0");
  p.end();
  return pm;
}

}  // namespace clavo::designer
