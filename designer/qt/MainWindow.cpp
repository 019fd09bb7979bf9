#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QUrl>

#include "AboutWindow.h"
#include "Artwork.h"
#include "KeyboardWindow.h"
#include "editors/CaptionEditorWindow.h"
#include "editors/KeypoolPane.h"
#include "editors/QtEditorWindows.h"
#include "inspector/InspectorWindow.h"
#include "clavo/designer/editors/Keypool.h"
#include "options/OptionsDialog.h"
#include "scripts/ScriptEditorWindow.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designlib/layout/DockSave.h"
#include "clavo/designlib/qt/QtDialogs.h"
#include "clavo/designlib/qt/QtDockForm.h"
#include "clavo/designer/HelpContexts.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Diagnostics.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Registry.h"
#include "clavo/platform/FlagScope.h"

namespace clavo::designer {

using namespace clavo::model;

namespace {

QString qs(std::string_view s) { return QString::fromStdString(ansiToUtf8(AnsiView(s))); }
}  // namespace

MainWindow::MainWindow(const MainWindowSetup& setup)
    : ui_(setup.ui),
      preview_(setup.preview),
      debugLogPath_(setup.debugLogPath),
      setupEditors_(setup.editors),
      about_(setup.splash) {
  setWindowTitle("Quillon PadForge");
  resize(790, 620);
  mdi_ = new QMdiArea(this);
  mdi_->setBackground(QColor(128, 128, 128));
  setCentralWidget(mdi_);
  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);
  createActions();
  createMenus();
  // Update steps run when the program goes idle after input.
  idle_.setSingleShot(true);
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, &MainWindow::UpdateActions);
  qApp->installEventFilter(this);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    // The inspector and the script editor follow the active keyboard window.
    if (auto* k = qobject_cast<KeyboardWindow*>(w)) {
      k->Document().ShowInInspector();
      if (!exiting_) ScriptEditorOf(*this)->Logic().SetKeyboard(k->Document().GetKeyboard());
    }
    // A caption editor is a design window too: the inspector shows its
    // objects and the selection there.
    if (auto* c = qobject_cast<CaptionEditorWindow*>(w); c && !exiting_) c->Editor().ShowInInspector();
    UpdateActions();
  });
  // F1 opens the guide's page of the open menu, or of the window or control
  // with the focus (the frame's by default).
  setProperty("helpContext", HelpContextOf("frame"));
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::ApplicationShortcut);
  connect(help, &QShortcut::activated, this, [this] { OpenHelp(HelpContextHere()); });

  // The window layout is kept under the program's registry key, with the
  // inspector's and the script editor's.
  setObjectName("frmMain");
  setProperty("formClass", "TfrmMain");
  registry_ = setup.registry ? setup.registry : &Registry::instance();
  dockForm_ = std::make_unique<designlib::qt::QtDockForm>(this);
  dockSave_ = std::make_unique<designlib::TqnDockSave>(*dockForm_, setup.programPath,
                                                       setup.registry ? *setup.registry : Registry::instance());
  dockSave_->OnCreateSubForm = [this](const std::string& kind, int32_t, designlib::DockForm*& form) {
    if (kind == "TfrmPropEdit") {
      GetPropEditor();
      form = inspectorDock_.get();
    } else if (kind == "TfrmScriptEditor") {
      form = &ScriptEditorOf(*this)->Dock();
    }
  };

  // Creation step.
  systemDefaults_ = std::make_unique<TqnKBDefaults>(nullptr);
  systemDefaults_->SetName("SystemDefaults");
  options_ = std::make_unique<TDesignerOptions>(nullptr);
  editors_ = std::make_unique<QtEditorWindows>(*this);
  if (!setup.dialogs) qtDialogs_ = std::make_unique<designlib::qt::QtDialogs>(this);
  dialogs_ = setup.dialogs ? setup.dialogs : qtDialogs_.get();
  programPath_ = setup.programPath;
  defPath_ = DesignerFilePath(setup.programPath, ".def");
  optPath_ = DesignerFilePath(setup.programPath, ".opt");
  shippedOptPath_ = ShippedProgramFile(setup.programPath, ".opt");
  shippedDefPath_ = ShippedProgramFile(setup.programPath, ".def");
  if (debugLogPath_.empty()) debugLogPath_ = DesignerFolderFile(setup.programPath, "Debug.txt");
  loadFiles();
  // The keypool pane lies along the top, below the tool bars.
  keypool_ = std::make_unique<Keypool>([this] { return tool_; }, [this](TDesignTool t) { SetTool(t); });
  keypoolPane_ = new KeypoolPane(*keypool_, this);
  keypoolPane_->setProperty("helpContext", HelpContextOf("keypool"));
  keypoolDock_ = new QDockWidget(this);
  keypoolDock_->setObjectName("KeypoolDock");
  keypoolDock_->setTitleBarWidget(new QWidget(keypoolDock_));
  keypoolDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  keypoolDock_->setWidget(keypoolPane_);
  addDockWidget(Qt::TopDockWidgetArea, keypoolDock_);
  resizeDocks({keypoolDock_}, {80}, Qt::Vertical);
  readKeypoolHeight();
  LoadKeypool();
  SetTool(dtSelect);
  created_ = true;
  UpdateActions();
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  // Children first: the keyboard windows reach the main window while they
  // go, closed ones waiting for their deletion included.
  exiting_ = true;
  for (KeyboardWindow* w : mdi_->findChildren<KeyboardWindow*>()) delete w;
  // Then the editing windows, the script editor and the keypool, which reach
  // the keypool logic, the options and the services while they go.
  for (QMdiSubWindow* w : mdi_->findChildren<QMdiSubWindow*>()) delete w;
  delete keypoolDock_;
}

void MainWindow::startupMessage(const std::string& text) {
  // The stay-on-top splash would cover the box until the user moved it.
  if (about_) about_->hide();
  ui_->MessageBox(text, BoxKind::Error, BoxButtons::Ok);
}

void MainWindow::loadFiles() {
  // Without the files the designer starts with empty defaults and options
  // and writes both at exit. A damaged file is reported and kept as it is.
  try {
    // A new user starts from the defaults shipped beside the program.
    LoadSystemDefaultsOrShipped(*systemDefaults_, defPath_, shippedDefPath_);
  } catch (const std::exception& e) {
    defLoaded_ = false;
    startupMessage("Error reading " + defPath_ + ":\r\n" + e.what());
  }
  try {
    // A new user starts from the options shipped beside the program.
    LoadOptionsOrShipped(*options_, optPath_, shippedOptPath_);
  } catch (const std::exception& e) {
    optLoaded_ = false;
    startupMessage("Error reading " + optPath_ + ":\r\n" + e.what() + "\r\n\r\nThe options file " + optPath_ +
                   " is damaged: option changes made in this session will not be saved.");
  }
}

namespace {
constexpr const char* kPosKey = "\\Software\\Quillon\\PadForge\\Pos";
}

void MainWindow::readKeypoolHeight() {
  RegKey key;
  if (registry_->openKey(RootKey::CurrentUser, kPosKey, KEY_READ, key) != RegResult::Success) return;
  if (const std::optional<uint32_t> height = key.readDword("KeypoolHeight"))
    resizeDocks({keypoolDock_}, {int(std::min<uint32_t>(*height, 10000))}, Qt::Vertical);
}

void MainWindow::noteKeypoolHeight() {
  if (keypoolPane_->isVisible()) keypoolHeight_ = keypoolPane_->height();
}

void MainWindow::writeKeypoolHeight() {
  // A pane never shown has no height of the user's: the one kept stays.
  noteKeypoolHeight();
  if (!keypoolHeight_) return;
  RegKey key;
  if (registry_->createKey(RootKey::CurrentUser, kPosKey, KEY_ALL_ACCESS, key) != RegResult::Success) return;
  key.setDword("KeypoolHeight", uint32_t(std::max(0, *keypoolHeight_)));
}

namespace {
// A file that cannot be written at exit keeps its old content: the reason
// goes to standard error and the other files are still written.
void saveOrReport(const std::function<void()>& save) {
  try {
    save();
  } catch (const std::exception& e) {
    printDiagnostic("PadForge", e.what());
  }
}
}  // namespace

void MainWindow::saveLayout() {
  if (!created_) return;
  saveOrReport([this] {
    if (inspectorDock_) dockSave_->AddSubForm(inspectorDock_.get());
    if (ScriptEditorWindow* editor = ExistingScriptEditor(*this)) dockSave_->AddSubForm(&editor->Dock());
    dockSave_->SaveState();
  });
  saveOrReport([this] { writeKeypoolHeight(); });
}

void MainWindow::saveFiles() {
  if (!created_) return;
  if (defLoaded_) saveOrReport([this] { SaveSystemDefaults(*systemDefaults_, defPath_); });
  if (optLoaded_) {
    saveOrReport([this] {
      if (options_->PersistentKeypool()) {
        options_->SetShowKeypool(Action(ActionId::ViewShowKeypool)->isChecked());
        options_->SetKeypoolFile(utf8ToAnsi(keypool_->FileName()).bytes());
      }
      SaveOptions(*options_, optPath_);
    });
  }
  try {
    SaveDebugLog(debugLines_, debugLogPath_);
  } catch (const std::exception& e) {
    ui_->MessageBox(e.what(), BoxKind::Error, BoxButtons::Ok);
  }
}

// ---- actions ----

void MainWindow::createActions() {
  for (const ActionInfo& info : DesignerActions()) {
    auto* a = new QAction(qs(info.caption), this);
    a->setObjectName(QString::fromLatin1(info.name.data(), int(info.name.size())));
    if (!info.shortcut.empty()) a->setShortcut(QKeySequence(QString::fromLatin1(info.shortcut.data())));
    a->setToolTip(qs(ShortHint(info.hint)));
    a->setStatusTip(qs(LongHint(info.hint)));
    a->setCheckable(info.checkable);
    a->setIcon(ActionIcon(info.name));
    // Every action with an update step starts disabled until it has run.
    if (info.rule != UpdateRule::None && info.rule != UpdateRule::Platform) a->setEnabled(false);
    const ActionId id = info.id;
    connect(a, &QAction::triggered, this, [this, id] {
      Guarded([this, id] { execute(id); });
      UpdateActions();
    });
    actions_[id] = a;
  }
  Action(ActionId::ToolsSelect)->setChecked(true);
  Action(ActionId::ViewShowGrid)->setChecked(true);
  Action(ActionId::ViewSnapToGrid)->setChecked(true);
}

void MainWindow::createMenus() {
  for (const MenuDef& def : DesignerMenus()) {
    QMenu* menu = menuBar()->addMenu(qs(def.caption));
    menu->setProperty("helpContext", HelpContextOf(def.caption));
    QMenu* current = menu;
    for (std::string_view item : def.items) {
      if (item == "-") {
        current->addSeparator();
      } else if (item.front() == '>') {
        current = menu->addMenu(qs(item.substr(1)));
      } else if (item == "<") {
        current = menu;
      } else if (const ActionInfo* info = FindAction(item)) {
        current->addAction(Action(info->id));
      }
    }
    if (def.caption == "&Window") {
      // The list of child windows follows the two fixed items.
      connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const auto items = menu->actions();
        for (int i = 2; i < items.size(); ++i) menu->removeAction(items[i]), delete items[i];
        for (QMdiSubWindow* w : mdi_->subWindowList()) {
          QAction* a = menu->addAction(w->windowTitle());
          connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
        }
      });
    }
  }
  auto toolBar = [this](const char* name, const std::vector<std::string_view>& items) {
    QToolBar* bar = addToolBar(name);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (std::string_view item : items) {
      if (item == "-")
        bar->addSeparator();
      else if (const ActionInfo* info = FindAction(item))
        bar->addAction(Action(info->id));
    }
  };
  toolBar("atbMain", MainToolBar());
  addToolBarBreak();
  toolBar("atbTools", ToolsToolBar());
}

bool MainWindow::editFocused() const {
  QWidget* f = QApplication::focusWidget();
  return qobject_cast<QLineEdit*>(f) || qobject_cast<QPlainTextEdit*>(f) || qobject_cast<QTextEdit*>(f);
}

KeyboardWindow* MainWindow::activeKeyboardWindow() const {
  return qobject_cast<KeyboardWindow*>(mdi_->activeSubWindow());
}

DesignSurface* MainWindow::activeSurface() const {
  if (auto* caption = qobject_cast<CaptionEditorWindow*>(mdi_->activeSubWindow())) return &caption->Editor();
  KeyboardWindow* w = activeKeyboardWindow();
  return w ? &w->Document() : nullptr;
}

DesignSurface* MainWindow::commandSurface() const {
  if (DesignSurface* s = activeSurface()) return s;
  if (editFocused()) return nullptr;
  for (QMdiSubWindow* w : mdi_->subWindowList()) {
    DesignSurface* s = nullptr;
    if (auto* caption = qobject_cast<CaptionEditorWindow*>(w)) s = &caption->Editor();
    if (auto* keyboard = qobject_cast<KeyboardWindow*>(w)) s = &keyboard->Document();
    if (s && s->ShownInInspector()) return s;
  }
  return nullptr;
}

// A keyboard's script language changed: the script editor (created on first
// use) takes that language's settings, or those of VBScript when it has none.
void MainWindow::ScriptLanguageChanged(const TqnKBKeyboard& keyboard) {
  if (!created_ || exiting_) return;
  TLanguageSettings* settings = options_->FindLanguage(keyboard.ScriptLanguage());
  ScriptEditorOf(*this)->Logic().SetLanguageSettings(settings ? settings : options_->FindLanguage("VBScript"));
}

KeyboardWindow* MainWindow::GetActiveKeyboard() const {
  if (inspector_ && mdi_->activeSubWindow() == inspector_) return FindKeyboardForm(inspector_->Inspector().Keyboard());
  // For the script editor: the window of the keyboard whose script it edits.
  if (auto* editor = qobject_cast<ScriptEditorWindow*>(mdi_->activeSubWindow()))
    return FindKeyboardForm(editor->EditedKeyboard());
  // For a caption editor: the window of the keyboard its key or indicator
  // belongs to.
  if (auto* caption = qobject_cast<CaptionEditorWindow*>(mdi_->activeSubWindow())) {
    TqnKBControl* edited = caption->Editor().EditedObject();
    return edited ? FindKeyboardForm(edited->GetKeyboard()) : nullptr;
  }
  return activeKeyboardWindow();
}

KeyboardWindow* MainWindow::FindKeyboardForm(const TqnKBKeyboard* keyboard) const {
  for (KeyboardWindow* k : KeyboardWindows())
    if (keyboard && k->Document().GetKeyboard() == keyboard) return k;
  return nullptr;
}

InspectorWindow* MainWindow::GetPropEditor() {
  if (inspector_) return inspector_;
  QMdiSubWindow* active = mdi_->activeSubWindow();
  inspector_ = new InspectorWindow;
  inspector_->PropGrid().grid().SetDialogs(dialogs_);
  inspector_->EventGrid().grid().SetDialogs(dialogs_);
  mdi_->addSubWindow(inspector_);
  inspectorDock_ = std::make_unique<designlib::qt::QtDockForm>(inspector_);
  // Top left, as tall as the client area.
  inspector_->setGeometry(0, 0, inspector_->width(), std::max(inspector_->height(), mdi_->viewport()->height()));
  inspector_->show();
  // Showing it leaves the active window active.
  if (active) mdi_->setActiveSubWindow(active);
  return inspector_;
}

ObjectInspector& MainWindow::PropEditor() { return GetPropEditor()->Inspector(); }

ObjectInspector* MainWindow::PropEditorIfCreated() {
  return inspector_ && !exiting_ ? &inspector_->Inspector() : nullptr;
}

std::vector<KeyboardWindow*> MainWindow::KeyboardWindows() const {
  std::vector<KeyboardWindow*> out;
  for (QMdiSubWindow* w : mdi_->subWindowList())
    if (auto* k = qobject_cast<KeyboardWindow*>(w)) out.push_back(k);
  return out;
}

ActionContext MainWindow::CurrentContext() const {
  ActionContext c;
  c.keyboardActive = GetActiveKeyboard() != nullptr;
  c.runtimeRunning = preview_.Running();
  DesignSurface* s = commandSurface();
  c.surfaceActive = s != nullptr;
  c.keyboardWindow = activeKeyboardWindow() != nullptr;
  c.editFocused = editFocused();
  if (s) {
    const auto sel = s->Selection().Objects();
    c.selectionCount = int(sel.size());
    c.singleSelectedIsSurface = sel.size() == 1 && dynamic_cast<TqnKBSurface*>(sel[0]);
    c.singleSelectedIsPageOrPageControl =
        sel.size() == 1 && (dynamic_cast<TqnKBPageControl*>(sel[0]) || dynamic_cast<TqnKBPage*>(sel[0]));
    c.canUndo = s->Undo().CanUndo();
    c.canRedo = s->Undo().CanRedo();
  }
  c.clipboardHasText = ui_->ClipboardHasText();
  c.childWindows = !mdi_->subWindowList().isEmpty();
  return c;
}

void MainWindow::UpdateActions() {
  const ActionContext c = CurrentContext();
  for (const ActionInfo& info : DesignerActions())
    Action(info.id)->setEnabled(ActionEnabled(info, c));
  // Undo and Redo name the step they would take back ("Undo Move").
  DesignSurface* target = commandSurface();
  for (const auto& [id, name] : {std::pair{ActionId::EditUndo, target ? target->Undo().UndoName() : std::string()},
                                 std::pair{ActionId::EditRedo, target ? target->Undo().RedoName() : std::string()}})
    Action(id)->setText(QString::fromStdString(UndoCaption(ActionInfoOf(id).caption, name)));
  DesignSurface* s = activeSurface();
  if (s && s->GetSurface()) {
    Action(ActionId::ViewShowGrid)->setChecked(s->GetSurface()->GetShowGrid());
    Action(ActionId::ViewSnapToGrid)->setChecked(s->GetSurface()->GetSnapToGrid());
  }
  if (KeyboardWindow* k = activeKeyboardWindow()) Action(ActionId::ViewShowRegions)->setChecked(k->Document().ShowRegions());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
      if (!idle_.isActive()) idle_.start();
      break;
    case QEvent::StatusTip:
      status_->setText(static_cast<QStatusTipEvent*>(event)->tip());
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Guarded(const std::function<void()>& run) {
  try {
    run();
  } catch (const Exception& e) {
    ui_->MessageBox(e.message(), BoxKind::Error, BoxButtons::Ok);
  } catch (const std::exception& e) {
    ui_->MessageBox(e.what(), BoxKind::Error, BoxButtons::Ok);
  }
}

void MainWindow::toolStep(ActionId id, TDesignTool tool) {
  // Choosing a tool that is not current makes it current and unlocked;
  // choosing the current tool again locks it, a third time unlocks it.
  const bool wasCurrent = tool_ == tool;
  SetTool(tool);
  SetToolLocked(wasCurrent && !toolLocked_);
  Action(id)->setChecked(true);
}

void MainWindow::execute(ActionId id) {
  DesignSurface* s = commandSurface();
  KeyboardWindow* k = activeKeyboardWindow();
  QWidget* focus = QApplication::focusWidget();
  auto* line = qobject_cast<QLineEdit*>(focus);
  auto* plain = qobject_cast<QPlainTextEdit*>(focus);
  auto* rich = qobject_cast<QTextEdit*>(focus);
  auto editDo = [&](auto op) {
    if (line) op(line);
    else if (plain) op(plain);
    else if (rich) op(rich);
  };
  auto refresh = [k] {
    if (k) {
      k->View().syncSize();
      k->View().update();
    }
  };
  switch (id) {
    case ActionId::FileNew: NewKeyboard(); break;
    case ActionId::FileOpen: FileOpen(); break;
    case ActionId::FileSave: FileSave(); break;
    case ActionId::FileSaveAs: FileSaveAs(); break;
    case ActionId::FileClose: FileClose(); break;
    case ActionId::FileRun:
      if (GetActiveKeyboard()) {
        CommitEditors();
        RunKeyboard(true);
      }
      break;
    case ActionId::FileCloseRuntime: RunKeyboard(false); break;
    case ActionId::FileSetKeypool: {
      FileDialogRequest r = keyboardDialog("Open keypool", kKeypoolFileFilter);
      r.fileName = keypool_->FileName();
      if (const std::optional<std::string> path = ui_->OpenFileName(r)) {
        options_->SetShowKeypool(true);
        options_->SetKeypoolFile(utf8ToAnsi(*path).bytes());
        LoadKeypool();
      }
      break;
    }
    case ActionId::FileExit: close(); break;
    case ActionId::EditUndo:
      if (s) s->Commands().UndoCommand();
      break;
    case ActionId::EditRedo:
      if (s) s->Commands().RedoCommand();
      break;
    case ActionId::EditCut:
      if (s) {
        s->Selection().DropHidden();
        s->Clipboard().Copy();
        s->Commands().DeleteObject("Cut");
      } else {
        editDo([](auto* e) { e->cut(); });
      }
      break;
    case ActionId::EditCopy:
      if (s) s->Clipboard().Copy();
      else editDo([](auto* e) { e->copy(); });
      break;
    case ActionId::EditPaste:
      if (s) s->Clipboard().Paste();
      else editDo([](auto* e) { e->paste(); });
      break;
    case ActionId::EditSelectAll:
      if (s) s->Commands().SelectAll();
      else editDo([](auto* e) { e->selectAll(); });
      break;
    case ActionId::EditDelete:
      if (s) s->Commands().DeleteObject();
      break;
    case ActionId::ViewShowGrid:
      if (s) s->GetSurface()->SetShowGrid(Action(id)->isChecked());
      break;
    case ActionId::ViewSnapToGrid:
      if (s) s->GetSurface()->SetSnapToGrid(Action(id)->isChecked());
      break;
    case ActionId::ViewShowRegions:
      if (k) k->Document().SetShowRegions(Action(id)->isChecked());
      break;
    case ActionId::ViewShowKeypool:
      noteKeypoolHeight();
      keypoolDock_->setVisible(Action(id)->isChecked());
      break;
    case ActionId::ViewOptions:
      RunOptionsCommand(*this);
      break;
    case ActionId::ZoomIn:
      if (s) s->SetZoom(s->Zoom() + 1);
      break;
    case ActionId::ZoomOut:
      if (s) s->SetZoom(s->Zoom() - 1);
      break;
    case ActionId::Zoom100: case ActionId::Zoom200: case ActionId::Zoom300: case ActionId::Zoom400:
    case ActionId::Zoom500: case ActionId::Zoom600: case ActionId::Zoom700: case ActionId::Zoom800:
      if (s) s->SetZoom(ZoomOfCaption(ActionInfoOf(id).caption));
      break;
    case ActionId::ToolsSelect:
      SetTool(dtSelect);
      Action(id)->setChecked(true);
      break;
    case ActionId::ToolsKey: toolStep(id, dtKey); break;
    case ActionId::ToolsLabel: toolStep(id, dtLabel); break;
    case ActionId::ToolsImage: toolStep(id, dtImage); break;
    case ActionId::ToolsIndicator: toolStep(id, dtIndicator); break;
    case ActionId::ToolsRegion: toolStep(id, dtRegion); break;
    case ActionId::ToolsPanel: toolStep(id, dtPanel); break;
    case ActionId::ToolsPageControl: toolStep(id, dtPageControl); break;
    case ActionId::ToolsNewPage:
      if (k) k->Document().NewPage();
      break;
    case ActionId::HelpContents1:
      OpenHelp(0);
      break;
    case ActionId::WindowArrange1: arrangeMinimised(); break;
    case ActionId::HelpAbout:
      if (auto* about = qobject_cast<AboutWindow*>(about_)) about->ShowAbout();
      break;
  }
  refresh();
}

int MainWindow::HelpContextHere() const {
  // The open menu, else the control with the focus, else the window in
  // front; the first with a context of its own on the way out.
  QWidget* w = QApplication::activePopupWidget();
  if (!w) w = QApplication::focusWidget();
  if (!w) w = mdi_->activeSubWindow();
  for (; w; w = w->parentWidget())
    if (const QVariant context = w->property("helpContext"); context.isValid()) return context.toInt();
  return HelpContextOf("frame");
}

void MainWindow::OpenHelp(int context) {
  const std::string page = GuidePage(programPath_, HelpPage(context));
  if (!QFileInfo::exists(QString::fromStdString(page))) {
    ui_->MessageBox("The user guide was not found:\r\n" + page, BoxKind::Error, BoxButtons::Ok);
    return;
  }
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(page));
  if (!ui_->OpenUrl(url.toString().toStdString()))
    ui_->MessageBox("No web browser could be started to show the user guide. Open this page in a browser:\r\n" + page,
                    BoxKind::Error, BoxButtons::Ok);
}

void MainWindow::arrangeMinimised() {
  int x = 0;
  const int bottom = mdi_->viewport()->height();
  for (QMdiSubWindow* w : mdi_->subWindowList()) {
    if (!w->isMinimized()) continue;
    w->move(x, bottom - w->height());
    x += w->width();
  }
}

void MainWindow::SetTool(TDesignTool tool) {
  if (tool == tool_ && created_) return;
  tool_ = tool;
  const std::string_view checkedName = ToolActionName(tool);
  for (int t = 0; t < kDesignToolCount; ++t) {
    const ActionInfo* info = FindAction(ToolActionName(TDesignTool(t)));
    Action(info->id)->setChecked(info->name == checkedName);
  }
  updateToolCursors();
  // Another tool drops the keypool's pick.
  if (tool != dtKeypool && keypool_) {
    keypool_->ClearSelection();
    keypoolPane_->View().update();
  }
}

void MainWindow::SetToolLocked(bool locked) {
  toolLocked_ = locked;
  updateToolCursors();
}

void MainWindow::updateToolCursors() {
  for (DesignSurface* s : SurfaceWindows()) s->UpdateToolCursor();
}

// ---- start and exit ----

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (about_) about_->hide();
}

void MainWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Each activation shows the inspector; the first puts the saved layout
  // back.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && dockSave_ && created_) {
    GetPropEditor()->show();
    dockSave_->Activated();
  }
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // Every keyboard window answers before any closes: a Cancel anywhere
  // keeps the program with all its windows as they were.
  std::vector<std::pair<QPointer<KeyboardWindow>, CloseAnswer>> answers;
  for (KeyboardWindow* w : KeyboardWindows()) {
    const CloseAnswer answer = askToClose(*w);
    if (answer == CloseAnswer::Cancel) {
      e->ignore();
      return;
    }
    answers.emplace_back(w, answer);
  }
  // Then each is saved as answered; a save that fails or is cancelled
  // keeps the program, and every window with it.
  for (const auto& [w, answer] : answers)
    if (w && !actOnClose(*w, answer)) {
      e->ignore();
      return;
    }
  // The layout as the user left it, before closing hides the windows.
  saveLayout();
  {
    const FlagScope closing(closingAll_);
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
      if (w == inspector_) continue;  // it lives as long as the frame
      if (!w->close()) {
        e->ignore();
        return;
      }
    }
  }
  exiting_ = true;
  saveFiles();
  created_ = false;  // saved once
  e->accept();
}

}  // namespace clavo::designer
