#include "InspectorWindow.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStringListModel>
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

// A row of the object tree: its text, its class's icon (shared) and its
// place in the inspector's tree nodes, held as they are rather than as item
// data, which would allocate for each of many thousands of rows.
class ObjectTreeItem : public QTreeWidgetItem {
 public:
  ObjectTreeItem(QString text, QIcon icon, size_t node) : node(node), text_(std::move(text)), icon_(std::move(icon)) {}
  QVariant data(int column, int role) const override {
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) return text_;
    if (column == 0 && role == Qt::DecorationRole && !icon_.isNull()) return icon_;
    return QTreeWidgetItem::data(column, role);
  }
  const size_t node;

 private:
  QString text_;
  QIcon icon_;
};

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
  // A list of strings, not an item per object: a keyboard may list many
  // thousands.
  comboEntries_ = new QStringListModel(cbObjectList_);
  cbObjectList_->setModel(comboEntries_);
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
    const size_t i = static_cast<ObjectTreeItem*>(item)->node;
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
  // The items with children, which the tree shows open.
  std::vector<QTreeWidgetItem*> parents;
  auto close = [&] {
    Open last = std::move(open.back());
    open.pop_back();
    if (!last.children.isEmpty()) {
      last.item->addChildren(last.children);
      parents.push_back(last.item);
    }
    (open.empty() ? roots : open.back().children).append(last.item);
  };
  const auto& nodes = inspector_->TreeNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    const ObjectListEntry& e = nodes[i];
    while (open.size() > size_t(std::max(e.level, 0))) close();
    const QIcon icon = e.image >= 0 && e.image <= oiRoot ? icons_[size_t(e.image)] : QIcon();
    open.push_back({new ObjectTreeItem(clavo::qt::fromAnsi(e.text), icon, i), {}});
  }
  while (!open.empty()) close();
  tvObjects_->addTopLevelItems(roots);
  for (QTreeWidgetItem* item : parents) item->setExpanded(true);
  tvObjects_->setUpdatesEnabled(true);
  cbObjectList_->blockSignals(true);
  QStringList entries;
  entries.reserve(qsizetype(inspector_->ComboEntries().size()));
  for (const ObjectListEntry& e : inspector_->ComboEntries()) entries.append(clavo::qt::fromAnsi(e.text));
  comboEntries_->setStringList(entries);
  cbObjectList_->blockSignals(false);
  rebuilding_ = false;
  showCaption();
}

void InspectorWindow::showCaption() { cbObjectList_->setEditText(clavo::qt::fromAnsi(inspector_->ComboText())); }

}  // namespace clavo::designer
