// The floor of Tapdeck's start-up: a bare Qt widget window started the same
// way (Qt's X11 platform, a frameless tool window of the standard keyboard's
// size, shown without taking the focus) and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QWidget w(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  w.setAttribute(Qt::WA_ShowWithoutActivating);
  w.setWindowTitle(QStringLiteral("Bare Qt widget"));
  w.setGeometry(0, 0, 908, 258);
  w.show();
  return app.exec();
}
