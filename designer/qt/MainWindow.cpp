#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QUrl>

#include "AboutWindow.h"
#include "DesignTools.h"
#include "DesignWindows.h"
#include "FrameActions.h"
#include "KeyboardWindow.h"
#include "KeypoolDock.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/designer/DesignerProgramFiles.h"
#include "clavo/designer/HelpContexts.h"
#include "clavo/designer/editors/Keypool.h"
#include "clavo/designlib/layout/DockSave.h"
#include "clavo/designlib/qt/QtDialogs.h"
#include "clavo/designlib/qt/QtDockForm.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/FlagScope.h"
#include "clavo/platform/Registry.h"
#include "editors/CaptionEditorWindow.h"
#include "editors/IndicatorEditorWindow.h"
#include "editors/QtEditorWindows.h"
#include "inspector/InspectorWindow.h"
#include "options/OptionsDialog.h"
#include "scripts/ScriptEditorWindow.h"

namespace clavo::designer {

using namespace clavo::model;

namespace {

// The help context of where the user is: the open menu, else the control
// with the focus, else the window in front; the first with a context of
// its own on the way out.
int HelpContextHere(QMdiArea& mdi) {
  QWidget* w = QApplication::activePopupWidget();
  if (!w) w = QApplication::focusWidget();
  if (!w) w = mdi.activeSubWindow();
  for (; w; w = w->parentWidget())
    if (const QVariant context = w->property("helpContext"); context.isValid()) return context.toInt();
  return HelpContextOf("frame");
}

// Opens the user guide's page of a context (0: its contents) in the
// desktop's browser; says so when it cannot.
void OpenHelp(DesignerUi& ui, const std::string& programPath, int context) {
  const std::string page = GuidePage(programPath, HelpPage(context));
  if (!QFileInfo::exists(QString::fromStdString(page))) {
    ui.MessageBox("The user guide was not found:\r\n" + page, BoxKind::Error, BoxButtons::Ok);
    return;
  }
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(page));
  if (!ui.OpenUrl(url.toString().toStdString()))
    ui.MessageBox("No web browser could be started to show the user guide. Open this page in a browser:\r\n" + page,
                  BoxKind::Error, BoxButtons::Ok);
}

}  // namespace

MainWindow::MainWindow(const MainWindowSetup& setup)
    : ui_(setup.ui), host_(setup.host), setupEditors_(setup.editors), about_(setup.splash) {
  setWindowTitle("Quillon PadForge");
  resize(790, 620);
  mdi_ = new QMdiArea(this);
  mdi_->setBackground(QColor(128, 128, 128));
  setCentralWidget(mdi_);
  if (!setup.dialogs) qtDialogs_ = std::make_unique<designlib::qt::QtDialogs>(this);
  files_ = std::make_unique<DesignerProgramFiles>(setup.programPath, setup.debugLogPath);
  editors_ = std::make_unique<QtEditorWindows>(*this);
  windows_ = std::make_unique<DesignWindows>(*mdi_, setup.dialogs ? setup.dialogs : qtDialogs_.get());
  documents_ = std::make_unique<DesignDocuments>(*this, *windows_, *files_, *editors_, *ui_, setup.preview, state_);
  actions_ = std::make_unique<FrameActions>(
      *this, *windows_, *documents_, *ui_, [this](DesignSurface* surface, KeyboardDocument* keyboard) {
        return CommandTargets{*documents_, *this, *keypool_, *windows_, *tools_, surface, keyboard};
      });
  tools_ = std::make_unique<DesignTools>(*actions_, *windows_, [this] {
    if (keypool_) keypool_->DropPick();
  });
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    // The inspector and the script editor follow the active keyboard window.
    if (auto* k = qobject_cast<KeyboardWindow*>(w)) {
      k->Document().ShowInInspector();
      if (!state_.exiting) ScriptEditorOf(*this)->Logic().SetKeyboard(k->Document().GetKeyboard());
    }
    // A caption editor is a design window too: the inspector shows its
    // objects and the selection there.
    if (auto* c = qobject_cast<CaptionEditorWindow*>(w); c && !state_.exiting) c->Editor().ShowInInspector();
    // The indicator editor's current state is edited there.
    if (auto* i = qobject_cast<IndicatorEditorWindow*>(w); i && !state_.exiting) i->ShowInInspector();
    actions_->UpdateActions();
  });
  // F1 opens the guide's page of the open menu, or of the window or control
  // with the focus (the frame's by default).
  setProperty("helpContext", HelpContextOf("frame"));
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::ApplicationShortcut);
  connect(help, &QShortcut::activated, this, [this] { OpenHelp(*ui_, files_->ProgramPath(), HelpContextHere(*mdi_)); });

  // The window layout is kept under the program's registry key, with the
  // inspector's and the script editor's.
  setObjectName("frmMain");
  setProperty("formClass", "TfrmMain");
  Registry& registry = setup.registry ? *setup.registry : Registry::instance();
  dockForm_ = std::make_unique<designlib::qt::QtDockForm>(this);
  dockSave_ = std::make_unique<designlib::TqnDockSave>(*dockForm_, setup.programPath, registry);
  dockSave_->OnCreateSubForm = [this](const std::string& kind, int32_t, designlib::DockForm*& form) {
    if (kind == "TfrmPropEdit") {
      windows_->GetPropEditor();
      form = windows_->InspectorDock();
    } else if (kind == "TfrmScriptEditor") {
      form = &ScriptEditorOf(*this)->Dock();
    }
  };

  // Without the files the designer starts with empty defaults and options
  // and writes both at exit. A damaged file is reported and kept as it is.
  files_->Load([this](const std::string& message) { ui_->MessageBox(message, BoxKind::Error, BoxButtons::Ok); });
  keypool_ = std::make_unique<KeypoolDock>(
      *this, *actions_->Action(ActionId::ViewShowKeypool), *ui_, files_->Options(), registry,
      [this] { return tools_->Tool(); }, [this](TDesignTool t) { tools_->SetTool(t); }, host_);
  keypool_->Load();
  tools_->Apply();
  state_.created = true;
  actions_->UpdateActions();
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(actions_.get());
  // Children first: the keyboard windows reach the main window while they
  // go, closed ones waiting for their deletion included.
  state_.exiting = true;
  for (KeyboardWindow* w : mdi_->findChildren<KeyboardWindow*>()) delete w;
  // Then the editing windows, the script editor and the keypool, which reach
  // the keypool logic, the options and the services while they go.
  for (QMdiSubWindow* w : mdi_->findChildren<QMdiSubWindow*>()) delete w;
  keypool_.reset();
}

void MainWindow::saveLayout() {
  if (!state_.created) return;
  SaveOrReport([this] {
    if (designlib::qt::QtDockForm* inspector = windows_->InspectorDock()) dockSave_->AddSubForm(inspector);
    if (ScriptEditorWindow* editor = ExistingScriptEditor(*this)) dockSave_->AddSubForm(&editor->Dock());
    dockSave_->SaveState();
  });
  SaveOrReport([this] { keypool_->SaveHeight(); });
}

void MainWindow::saveFiles() {
  if (!state_.created) return;
  files_->SaveSettings(keypool_->Choice());
  try {
    files_->SaveDebugLog();
  } catch (const std::exception& e) {
    ui_->MessageBox(e.what(), BoxKind::Error, BoxButtons::Ok);
  }
}

// ---- the design windows' requests ----

TDesignTool MainWindow::Tool() const { return tools_->Tool(); }
bool MainWindow::ToolLocked() const { return tools_->ToolLocked(); }
void MainWindow::SetTool(TDesignTool tool) { tools_->SetTool(tool); }
TqnKBDefaults& MainWindow::SystemDefaults() { return files_->SystemDefaults(); }
std::vector<AnsiString>& MainWindow::DebugLines() { return files_->DebugLines(); }
void MainWindow::PasteKeyboard(const std::string& text) { documents_->PasteKeyboard(text); }
std::vector<DesignSurface*> MainWindow::SurfaceWindows() { return windows_->SurfaceWindows(); }
void MainWindow::RunNewPage() { actions_->Run(ActionId::ToolsNewPage); }

EditorWindows& MainWindow::Editors() {
  if (setupEditors_) return *setupEditors_;
  return *editors_;
}

ObjectInspector& MainWindow::PropEditor() { return windows_->GetPropEditor()->Inspector(); }

ObjectInspector* MainWindow::PropEditorIfCreated() {
  InspectorWindow* inspector = windows_->Inspector();
  return inspector && !state_.exiting ? &inspector->Inspector() : nullptr;
}

TqnKBControl* MainWindow::KeypoolSelected() { return keypool_ ? keypool_->Logic().Selected() : nullptr; }

// A keyboard's script language changed: the script editor (created on first
// use) takes that language's settings, or those of VBScript when it has none.
void MainWindow::ScriptLanguageChanged(const TqnKBKeyboard& keyboard) {
  if (!state_.created || state_.exiting) return;
  TDesignerOptions& options = files_->Options();
  TLanguageSettings* settings = options.FindLanguage(keyboard.ScriptLanguage());
  ScriptEditorOf(*this)->Logic().SetLanguageSettings(settings ? settings : options.FindLanguage(AnsiView("VBScript")));
}

// ---- the frame's commands ----

void MainWindow::ShowOptions() { RunOptionsCommand(*this); }
void MainWindow::ShowHelpContents() { OpenHelp(*ui_, files_->ProgramPath(), 0); }

void MainWindow::ShowAbout() {
  if (auto* about = qobject_cast<AboutWindow*>(about_)) about->ShowAbout();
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
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && dockSave_ && state_.created) {
    windows_->GetPropEditor()->show();
    dockSave_->Activated();
  }
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // Every keyboard window answers before any closes: a Cancel anywhere, or
  // a save that fails or is cancelled, keeps the program with all its
  // windows.
  if (!documents_->AgreeToCloseAll()) {
    e->ignore();
    return;
  }
  // The layout as the user left it, before closing hides the windows.
  saveLayout();
  {
    const FlagScope closing(state_.closingAll);
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
      if (w == windows_->Inspector()) continue;  // it lives as long as the frame
      if (!w->close()) {
        e->ignore();
        return;
      }
    }
  }
  state_.exiting = true;
  saveFiles();
  state_.created = false;  // saved once
  e->accept();
}

}  // namespace clavo::designer
