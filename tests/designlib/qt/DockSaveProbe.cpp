// A program that saves its window layout ("save") or restores it and
// prints what it restored ("load"), so a test can check the layout across
// two starts. Runs on the offscreen platform with the registry in
// CLAVO_REGISTRY_DIR.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "clavo/designlib/qt/QtDockForm.h"

using clavo::designlib::DockForm;
using clavo::designlib::TqnDockSave;
using clavo::designlib::qt::QtDockForm;

// Exits with 2 when no mode is given; any first argument other than "save" runs the load path.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const bool save = std::strcmp(argv[1], "save") == 0;
  QWidget mainWindow;
  mainWindow.setObjectName("frmMain");
  QtDockForm mainForm(&mainWindow);
  TqnDockSave dock(mainForm, argv[0]);

  std::map<std::string, std::unique_ptr<QWidget>> windows;
  std::vector<std::unique_ptr<QtDockForm>> forms;
  // Creates a widget tagged with its form class and wraps it in a dock form. The forms vector
  // keeps creation order, which is the order the load path prints them in.
  auto window = [&](const std::string& cls) {
    auto& w = windows[cls];
    w = std::make_unique<QWidget>();
    w->setProperty("formClass", QString::fromStdString(cls));
    forms.push_back(std::make_unique<QtDockForm>(w.get()));
    return forms.back().get();
  };

  // Only the inspector is shown and given tag 7, so the load path should restore it as shown with
  // 7 and the script editor as hidden with 0. The events are processed before SaveState so the
  // geometry and visibility have taken effect when they are saved.
  if (save) {
    mainWindow.setGeometry(100, 120, 640, 480);
    mainWindow.show();
    QtDockForm* inspector = window("TfrmPropEdit");
    inspector->widget()->setObjectName("frmPropEdit");
    inspector->widget()->setGeometry(10, 20, 200, 300);
    inspector->widget()->show();
    inspector->SetTag(7);
    QtDockForm* script = window("TfrmScriptEditor");
    script->widget()->setObjectName("frmScriptEditor");
    script->widget()->setGeometry(300, 40, 400, 250);
    dock.AddSubForm(inspector);
    dock.AddSubForm(script);
    app.processEvents();
    dock.SaveState();
    return 0;
  }

  // During restore, each saved window class is offered here. Only the two known classes get a
  // form; any other kind leaves the form unset.
  dock.OnCreateSubForm = [&](const std::string& kind, int32_t, DockForm*& form) {
    if (kind == "TfrmPropEdit" || kind == "TfrmScriptEditor") form = window(kind);
  };
  mainWindow.show();
  dock.Activated();
  app.processEvents();
  QRect g = mainWindow.geometry();
  std::printf("main %d %d %d %d\n", g.x(), g.y(), g.width(), g.height());
  for (auto& f : forms) {
    QRect r = f->widget()->geometry();
    std::printf("%s %s %d %d %d %d %s %d\n", f->Name().c_str(), f->ClassName().c_str(), r.x(), r.y(), r.width(),
                r.height(), f->Visible() ? "shown" : "hidden", int(f->Tag()));
  }
  return 0;
}
