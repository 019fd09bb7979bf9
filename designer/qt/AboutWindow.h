#pragma once
// The splash and about window: a borderless, stay-on-top window with the
// program's picture, cut to the ellipse inscribed in the picture. A click
// hides it; showing it again centres it on the frame window when there is
// one.
#include <QWidget>

namespace clavo::designer {

class AboutWindow : public QWidget {
  Q_OBJECT
 public:
  AboutWindow();
  void SetFrame(QWidget* frame) { frame_ = frame; }
  void ShowAbout();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  QWidget* frame_ = nullptr;
};

}  // namespace clavo::designer
