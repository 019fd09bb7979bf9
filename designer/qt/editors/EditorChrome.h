#pragma once
// What the editing child windows share: their frame (system menu, minimise
// and close, freed when closed) and the OK, Cancel and Apply row at their
// bottom (Apply applies, OK applies and closes, Cancel only closes).
#include <QMdiSubWindow>
#include <functional>

class QBoxLayout;
class QPushButton;

namespace clavo::designer {

void SetUpEditorWindow(QMdiSubWindow& window, const char* objectName, const char* title);

struct EditorButtons {
  QPushButton* ok;
  QPushButton* cancel;
  QPushButton* apply;
};
EditorButtons AddEditorButtons(QMdiSubWindow& window, QWidget* body, QBoxLayout* column, std::function<void()> apply);

}  // namespace clavo::designer
