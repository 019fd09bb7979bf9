#pragma once
// The inspector window on Qt: a borderless MDI child with the two grids
// (properties and events) under the object combo box, and the object tree
// on a second tab. It shows what its ObjectInspector holds and hands the
// user's choices and double clicks back to it.
#include <QIcon>
#include <QMdiSubWindow>
#include <array>

#include "clavo/designer/inspector/ObjectInspector.h"
#include "clavo/designlib/qt/QtPropertyEditor.h"

class QComboBox;
class QStringListModel;
class QTabWidget;
class QTreeWidget;

namespace clavo::designer {

class InspectorWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit InspectorWindow(QWidget* parent = nullptr);
  ~InspectorWindow() override;

  ObjectInspector& Inspector() { return *inspector_; }
  designlib::qt::QtPropertyEditor& PropGrid() { return *peProp_; }
  designlib::qt::QtPropertyEditor& EventGrid() { return *peEvent_; }
  QComboBox& ObjectCombo() { return *cbObjectList_; }
  QTreeWidget& ObjectTree() { return *tvObjects_; }
  QTabWidget& Pages() { return *pages_; }
  QTabWidget& GridPages() { return *gridPages_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuildObjectList();
  void showCaption();

  designlib::qt::QtPropertyEditor* peProp_ = nullptr;
  designlib::qt::QtPropertyEditor* peEvent_ = nullptr;
  QComboBox* cbObjectList_ = nullptr;
  QStringListModel* comboEntries_ = nullptr;
  QTreeWidget* tvObjects_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTabWidget* gridPages_ = nullptr;
  std::unique_ptr<ObjectInspector> inspector_;
  // The object tree's icons, drawn once: a tree may list many thousands.
  std::array<QIcon, oiRoot + 1> icons_;
  bool rebuilding_ = false;
};

}  // namespace clavo::designer
