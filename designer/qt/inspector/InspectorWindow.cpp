#include "InspectorWindow.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designer {

namespace {


// The object tree's pictures: a letter on a tile for each kind of object.
QIcon objectIcon(int image) {
  static const char kLetters[] = "KLIDRPCGB";
  static const QColor kColors[] = {QColor(70, 110, 180), QColor(60, 140, 60),   QColor(150, 90, 40),
                                   QColor(180, 60, 60),  QColor(110, 110, 110), QColor(120, 80, 160),
                                   QColor(40, 130, 140), QColor(160, 130, 30),  QColor(30, 30, 30)};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setBrush(kColors[image]);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(kLetters[image])));
  return QIcon(pixmap);
}

// The widest name a row of the keyboard classes shows: their properties
// and events, and the rows of their bevels and fonts one level in.
int longestNameWidth(const designlib::qt::QtPropertyEditor& grid) {
  int width = 0;
  auto take = [&](const char* className, int level) {
    if (const model::ClassInfo* info = model::GetClass(className))
      for (const model::PropInfo& p : info->props) width = std::max(width, grid.nameWidth(clavo::qt::fromAnsi(p.name), level));
  };
  for (const char* className : {"TqnKBKeyboard", "TqnKBPage", "TqnKBPanel", "TqnKBPageControl", "TqnKBKey",
                                "TqnKBRegion", "TqnKBIndicator", "TqnKBLabel", "TqnKBImage", "TqnKBIndState"})
    take(className, 0);
  take("TqnKBBevel", 1);
  take("TFont", 1);
  return width;
}

// The width a value column needs to be read.
constexpr int kValueColumnWidth = 110;

// The grids' look: no titles, a name column that fits every name, row
// height 16.
void setUpGrid(designlib::qt::QtPropertyEditor& grid) {
  grid.grid().SetLoadDefaultEditors(false);
  QTreeView* view = grid.view();
  grid.fitNameColumn(longestNameWidth(grid));
  view->viewport()->setBackgroundRole(QPalette::Button);
  // Help follows the property of the selected cell.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, &grid,
                   [&grid](const QModelIndex& current) {
                     if (current.isValid() && current.row() < grid.grid().RowCount())
                       grid.setProperty("helpKeyword", clavo::qt::fromAnsi(grid.grid().Key(current.row())));
                   });
}

}  // namespace

InspectorWindow::InspectorWindow(QWidget* parent) : QMdiSubWindow(parent) {
  setObjectName("frmPropEdit");
  setProperty("formClass", "TfrmPropEdit");
  setWindowTitle("Property editor, object list");
  setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
  setProperty("helpContext", 12000);
  for (size_t i = 0; i < icons_.size(); ++i) icons_[i] = objectIcon(int(i));

  pages_ = new QTabWidget(this);
  pages_->setProperty("helpContext", 12010);
  auto* propertyPage = new QWidget;
  propertyPage->setProperty("helpContext", 12020);
  auto* layout = new QVBoxLayout(propertyPage);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* top = new QWidget;
  top->setFixedHeight(29);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(4, 4, 4, 0);
  cbObjectList_ = new QComboBox(top);
  cbObjectList_->setObjectName("cbObjectList");
  cbObjectList_->setEditable(true);
  cbObjectList_->lineEdit()->setReadOnly(true);
  cbObjectList_->setInsertPolicy(QComboBox::NoInsert);
  cbObjectList_->setMaxVisibleItems(12);
  cbObjectList_->setMinimumWidth(165);
  topLayout->addWidget(cbObjectList_);
  layout->addWidget(top);
  gridPages_ = new QTabWidget;
  peProp_ = new designlib::qt::QtPropertyEditor;
  peProp_->setObjectName("peProp");
  peEvent_ = new designlib::qt::QtPropertyEditor;
  peEvent_->setObjectName("peEvent");
  gridPages_->addTab(peProp_, "Properties");
  gridPages_->addTab(peEvent_, "Events");
  layout->addWidget(gridPages_);
  pages_->addTab(propertyPage, "Property editor");

  tvObjects_ = new QTreeWidget;
  tvObjects_->setObjectName("tvObjects");
  tvObjects_->setProperty("helpContext", 12090);
  tvObjects_->setToolTip("Double click to select an object");
  tvObjects_->setHeaderHidden(true);
  tvObjects_->setIndentation(19);
  tvObjects_->setRootIsDecorated(false);
  tvObjects_->setItemsExpandable(false);
  tvObjects_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pages_->addTab(tvObjects_, "Objects");
  pages_->widget(1)->setProperty("helpContext", 12080);
  setWidget(pages_);

  setUpGrid(*peProp_);
  setUpGrid(*peEvent_);
  // Wide enough for every name with a readable value beside it, and for
  // both tabs' whole names.
  QTreeView* view = peProp_->view();
  const int grid = view->header()->sectionSize(0) + kValueColumnWidth +
                   view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * view->frameWidth() + 8;
  const int tabs = pages_->tabBar()->sizeHint().width() + 8;
  resize(std::max({181, grid, tabs}), 452);
  inspector_ = std::make_unique<ObjectInspector>(peProp_->grid(), peEvent_->grid());
  inspector_->onObjectListChanged = [this] { rebuildObjectList(); };
  inspector_->onCaptionChanged = [this] { showCaption(); };

  // Choosing an object in the tree or the combo box clicks it in its
  // design window.
  connect(tvObjects_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (rebuilding_ || !item) return;
    const size_t i = item->data(0, Qt::UserRole).toULongLong();
    if (i < inspector_->TreeNodes().size()) inspector_->ChooseObject(inspector_->TreeNodes()[i].object.get());
  });
  connect(cbObjectList_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && size_t(index) < inspector_->ComboEntries().size())
      inspector_->ChooseObject(inspector_->ComboEntries()[size_t(index)].object.get());
    showCaption();
  });
  // A double click on an event names and binds its procedure.
  peEvent_->view()->viewport()->installEventFilter(this);
}

bool InspectorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (peEvent_ && watched == peEvent_->view()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    QTreeView* view = peEvent_->view();
    const QModelIndex index = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (index.isValid()) {
      peEvent_->grid().SetCurrent(index.row(), index.column() == 0 ? 0 : 1);
      inspector_->EventDoubleClick();
      // The procedure is written in the script editor, which has the
      // focus now: no in-place editor opens on the row to take the keys
      // meant for the script.
      if (index.column() == 1) return true;
    }
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

InspectorWindow::~InspectorWindow() {
  inspector_->onObjectListChanged = nullptr;
  inspector_->onCaptionChanged = nullptr;
}

void InspectorWindow::rebuildObjectList() {
  rebuilding_ = true;
  tvObjects_->setUpdatesEnabled(false);
  tvObjects_->clear();
  // The items are put together apart from the tree and handed to it at the
  // end, each with all its children at once: the tree's model then takes
  // them in one step instead of one for every object.
  struct Open {
    QTreeWidgetItem* item;
    QList<QTreeWidgetItem*> children;
  };
  std::vector<Open> open;
  QList<QTreeWidgetItem*> roots;
  auto close = [&] {
    Open last = std::move(open.back());
    open.pop_back();
    last.item->addChildren(last.children);
    (open.empty() ? roots : open.back().children).append(last.item);
  };
  const auto& nodes = inspector_->TreeNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    const ObjectListEntry& e = nodes[i];
    while (open.size() > size_t(std::max(e.level, 0))) close();
    auto* item = new QTreeWidgetItem;
    item->setText(0, clavo::qt::fromAnsi(e.text));
    if (e.image >= 0 && e.image <= oiRoot) item->setIcon(0, icons_[size_t(e.image)]);
    item->setData(0, Qt::UserRole, qulonglong(i));
    open.push_back({item, {}});
  }
  while (!open.empty()) close();
  tvObjects_->addTopLevelItems(roots);
  tvObjects_->expandAll();
  tvObjects_->setUpdatesEnabled(true);
  cbObjectList_->blockSignals(true);
  cbObjectList_->clear();
  QStringList entries;
  for (const ObjectListEntry& e : inspector_->ComboEntries()) entries.append(clavo::qt::fromAnsi(e.text));
  cbObjectList_->addItems(entries);
  cbObjectList_->blockSignals(false);
  rebuilding_ = false;
  showCaption();
}

void InspectorWindow::showCaption() { cbObjectList_->setEditText(clavo::qt::fromAnsi(inspector_->ComboText())); }

}  // namespace clavo::designer
