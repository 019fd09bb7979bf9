/*
 * Builds the shared frame and button row of the editing child windows. SetUpEditorWindow sets the
 * window's flags and title. AddEditorButtons puts the buttons, owned by the caller's body widget,
 * into a new row at the end of the caller's column, and wires them to the given apply action.
 */
#include "editors/EditorChrome.h"

#include <QBoxLayout>
#include <QPushButton>

namespace clavo::designer {

void SetUpEditorWindow(QMdiSubWindow& window, const char* objectName, const char* title) {
  window.setAttribute(Qt::WA_DeleteOnClose);
  window.setObjectName(objectName);
  window.setWindowTitle(title);
  window.setWindowFlags(Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

EditorButtons AddEditorButtons(QMdiSubWindow& window, QWidget* body, QBoxLayout* column, std::function<void()> apply) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  EditorButtons b{new QPushButton("OK", body), new QPushButton("Cancel", body), new QPushButton("Apply", body)};
  for (QPushButton* button : {b.ok, b.cancel, b.apply}) row->addWidget(button);
  column->addLayout(row);
  QObject::connect(b.apply, &QPushButton::clicked, &window, apply);
  // The lambda captures the window by reference. That is sound because the window is the
  // connection's context, so the connection ends when the window is destroyed. Apply runs before
  // close, so the edit is applied before the window, set to delete on close, goes away.
  QObject::connect(b.ok, &QPushButton::clicked, &window, [&window, apply] {
    apply();
    window.close();
  });
  QObject::connect(b.cancel, &QPushButton::clicked, &window, &QWidget::close);
  return b;
}

}  // namespace clavo::designer
