#pragma once
// The scale dialog on Qt ("Scale object"): the percentage, and for a single
// object its new width and height; each entry's exit step rewrites the
// others. RunScaleDialog runs it on a design window's selection and scales
// by the ratio when confirmed.
#include <QDialog>

#include "clavo/designer/editors/ScaleRatio.h"

class QLineEdit;
class QPushButton;

namespace clavo::designer {

class ScaleDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ScaleDialog(QWidget* parent);

  ScaleRatio& Ratio() { return ratio_; }
  void SetObject(int width, int height);
  void SetObjects();

  QLineEdit* ScaleEdit() const { return scale_; }
  QLineEdit* WidthEdit() const { return width_; }
  QLineEdit* HeightEdit() const { return height_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  void showTexts();
  // Runs the exit step of an entry typed in and not yet left.
  void exitTyped();

  ScaleRatio ratio_;
  QLineEdit* scale_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QWidget* widthRow_ = nullptr;
  QWidget* heightRow_ = nullptr;
  QPushButton* ok_ = nullptr;
  QLineEdit* typing_ = nullptr;
};

// The Scale command of a design window: one object gets all three entries,
// several only the percentage; nothing selected does nothing.
void RunScaleDialog(QWidget* parent, DesignSurface& window);

}  // namespace clavo::designer
