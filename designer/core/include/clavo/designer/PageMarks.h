#pragma once
// The design windows name the page each page control shows, in the page's
// lower right corner, so that the user sees which page takes what is drawn.
namespace clavo {
class Canvas;
}

namespace clavo::designer {

class DesignSurface;

// Paints the marks over the painted objects, in root coordinates.
void PaintShownPageNames(const DesignSurface& window, Canvas& canvas);

}  // namespace clavo::designer
