/*
 * Paints the name of the active page of every page control whose page is showing, at the bottom
 * right of that page. Each name is clipped to the page's client area, moved into root coordinates.
 * The clip is reset once all pages are drawn.
 */
#include "clavo/designer/PageMarks.h"

#include "clavo/designer/DesignSurface.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/Canvas.h"
#include "clavo/platform/TextLayout.h"

namespace clavo::designer {

using namespace clavo::model;

void PaintShownPageNames(const DesignSurface& window, Canvas& canvas) {
  for (TControl* c : window.AllObjects()) {
    auto* pageControl = dynamic_cast<TqnKBPageControl*>(c);
    TqnKBPage* page = pageControl ? pageControl->ActivePage() : nullptr;
    if (!page || !page->Showing()) continue;
    const Point o = page->OriginInRoot();
    const Rect area = page->ClientRect().offsetBy(o.X, o.Y);
    // The text box is inset 4 pixels from the left and right edges and 3 from the top and bottom.
    Rect text = area.inflatedBy(-4, -3);
    Font font = canvas.font();
    // In the colour of the page's grid dots: readable on any page colour.
    font.color = Color(colorToRgb(page->GetColor()) ^ 0x808080);
    canvas.setFont(font);
    canvas.setBrush(Brush::clear());
    canvas.setClipRect(area);
    canvas.drawText(AnsiView(page->Name()), text, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  }
  canvas.setClipRect(std::nullopt);
}

}  // namespace clavo::designer
