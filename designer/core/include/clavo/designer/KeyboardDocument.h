#pragma once
// The logic of a keyboard window: the document's root keyboard, its file
// name and caption, whether regions are shown, the image of the keyboard as
// last loaded or saved (to tell unsaved changes), the event binding list
// the keyboard is read and written under, new pages in page controls, and
// the question before an unsaved document is closed.
#include <functional>
#include <memory>
#include <string>

#include "clavo/designer/DesignSurface.h"
#include "clavo/model/keyboard/KeyboardHost.h"

namespace clavo::model {
class TqnKBKeyboard;
}
namespace clavo::scripting {
class TEventFakerList;
}

namespace clavo::designer {

enum class CloseAnswer { Close, SaveThenClose, Cancel };

class KeyboardDocument : public DesignSurface, public model::KeyboardHost {
 public:
  // The root keyboard starts with the system defaults' keyboard prototype
  // and the given size (the window's client area).
  KeyboardDocument(DesignerServices& services, int width, int height);
  ~KeyboardDocument() override;

  model::TqnKBKeyboard* GetKeyboard() const { return keyboard_.get(); }
  scripting::TEventFakerList& EventFaker() { return *eventFaker_; }

  const std::string& FileName() const { return fileName_; }
  // Sets the name and the caption (the name, or the untitled name).
  void SetFileName(const std::string& name);
  // The window title: the file's name (UTF-8, as the file system gives
  // it) or the untitled name, with the zoom when it is not 100%.
  const std::string& Caption() const { return caption_; }
  // What the window is called while it has no file name ("Keyboard2"), so
  // that captions and questions tell untitled windows apart; "Keyboard"
  // until the main window gives one.
  const std::string& UntitledName() const { return untitledName_; }
  void SetUntitledName(const std::string& name);

  bool ShowRegions() const { return showRegions_; }
  void SetShowRegions(bool show);

  // Prepares every object of a freshly loaded keyboard for design.
  void HookAll();
  // Adds a page to the selected page control (or the selected page's).
  void NewPage();

  void RecordSavedImage();
  bool Modified() const;
  // The close question: nothing when unchanged; else "Save changes before
  // closing?" and the file name (or the untitled name) with Yes, No and
  // Cancel.
  CloseAnswer AskClose();

  void SetZoom(int zoom) override;
  bool IsKeyboardWindow() const override { return true; }
  // The inspector also shows this keyboard's object list.
  void ShowInInspector() override;
  void LeaveInspector() override;
  // Names are free in the keyboard and in every other design window of the
  // same keyboard (its caption editors).
  int NextNameNumber(const model::ClassInfo& cls, int start, const model::TComponent* exclude) const override;
  bool NameClashes(const model::TComponent* component) const override;

  std::function<void()> onCaptionChanged;
  // The zoom changed from old to new (the window rescales its scroll bars).
  std::function<void(int oldZoom, int newZoom)> onZoomChanged;

  // model::KeyboardHost: the designer runs nothing of the runtime window.
  void Repaint() override;
  void UpdateWindowRegion() override {}
  void StartKeyRepeat() override {}
  void StopKeyRepeat() override {}
  void KeyboardLoaded() override {}
  void Close() override {}
  void SetPosition(model::TClavoPos) override {}
  uint32_t Wait() const override { return 0; }
  bool TranslateNumPad() const override { return false; }
  model::EventBindingHost* EventBindings() override;

 protected:
  void regionCreated() override { SetShowRegions(true); }
  void objectsChanged() override;
  void rehooked(model::TControl* object) override;

 private:
  void setCaption(std::string caption);

  std::unique_ptr<scripting::TEventFakerList> eventFaker_;
  std::unique_ptr<model::TqnKBKeyboard> keyboard_;
  std::string fileName_;
  std::string untitledName_ = "Keyboard";
  std::string caption_ = "Keyboard";
  bool showRegions_ = false;
  std::string savedImage_;
};

}  // namespace clavo::designer
