/*
 * Reads the root window's whole picture from the server in one request, copies it pixel by pixel
 * into a 32-bit image and writes that as a PNG.
 */
#include "ScreenPicture.h"

#include <QImage>
#include <QString>

// Xlib's macros clash with Qt's names: included last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace clavo::runtime::testing {

bool saveScreenPicture(Display* display, const std::string& path) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, root, &a)) return false;
  XImage* img = XGetImage(display, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!img) return false;
  QImage picture(a.width, a.height, QImage::Format_RGB32);
  for (int y = 0; y < a.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    // The pixel value is taken as it stands, with its top byte set so each pixel is fully opaque.
    for (int x = 0; x < a.width; ++x) line[x] = QRgb(XGetPixel(img, x, y)) | 0xFF000000u;
  }
  // Freed before saving; the picture already holds its own copy.
  XDestroyImage(img);
  return picture.save(QString::fromStdString(path), "PNG");
}

}  // namespace clavo::runtime::testing
