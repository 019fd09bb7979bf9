/*
 * Draws the splash picture in a frameless, stay-on-top tool window cut to an ellipse; a click
 * hides it.
 */
#include "AboutWindow.h"

#include <QPainter>
#include <QRegion>

#include "Artwork.h"

namespace clavo::designer {

AboutWindow::AboutWindow() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
  setWindowTitle("About Quillon PadForge");
  setFixedSize(301, 301);
  // The window is 301 pixels square, while the elliptical mask spans 300 by 300 from the origin.
  setMask(QRegion(0, 0, 300, 300, QRegion::Ellipse));
}

void AboutWindow::ShowAbout() {
  if (frame_) {
    const QRect client = frame_->contentsRect();
    const QPoint origin = frame_->geometry().topLeft();
    // Uses the frame's contents size, offset from the top-left of its geometry. Without a frame,
    // the window shows wherever it already is.
    move(origin.x() + (client.width() - width()) / 2, origin.y() + (client.height() - height()) / 2);
  }
  show();
  raise();
}

void AboutWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, SplashPicture());
}

void AboutWindow::mousePressEvent(QMouseEvent*) { hide(); }

}  // namespace clavo::designer
