#pragma once
// TqnDockSave: saves the placement of a program's main window and of chosen
// tool windows (sub-forms) under the current user's registry key
// "Software\Quillon\<program name>", and puts them back at the next start,
// asking its owner to create each saved sub-form by its class name.
// Windows are reached through DockForm, so the logic runs without a
// toolkit; QtDockForm (designlib/qt) is the Qt side.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clavo/platform/Geometry.h"
#include "clavo/platform/Registry.h"

namespace clavo::designlib {

// The 44-byte window placement record (little-endian 32-bit fields).
struct WindowPlacement {
  static constexpr size_t kSize = 44;
  int32_t length = int32_t(kSize);
  int32_t flags = 0;
  int32_t showCmd = 1;  // 0 hide, 1 show normal, 2 minimised, 3 maximised
  Point minPosition{-1, -1};
  Point maxPosition{-1, -1};
  Rect normalPosition;

  std::string toBytes() const;
  // nullopt unless exactly 44 bytes whose length field says 44.
  static std::optional<WindowPlacement> fromBytes(std::string_view bytes);
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// A window's docking sizes: height and width when undocked, height docked
// at a top or bottom edge, width docked at a left or right edge.
struct DockSizes {
  int32_t undockHeight = 0;
  int32_t undockWidth = 0;
  int32_t tbDockHeight = 0;
  int32_t lrDockWidth = 0;
  friend bool operator==(const DockSizes&, const DockSizes&) = default;
};

// TSubFormRecord: the 96 bytes saved per sub-form.
struct TSubFormRecord {
  static constexpr size_t kSize = 96;
  static constexpr size_t kMaxKind = 30;
  WindowPlacement placement;
  DockSizes sizes;
  int32_t tag = 0;
  std::string kind;  // class name, cut to 30 characters
  bool visible = false;

  std::string toBytes() const;
  // nullopt unless exactly 96 bytes holding a sound placement.
  static std::optional<TSubFormRecord> fromBytes(std::string_view bytes);
};

// What the layout saver needs of a window.
class DockForm {
 public:
  virtual ~DockForm() = default;
  virtual std::string Name() const = 0;       // component name
  virtual void SetName(const std::string& name) = 0;
  virtual std::string ClassName() const = 0;  // its form class
  virtual WindowPlacement Placement() const = 0;
  virtual void SetPlacement(const WindowPlacement& placement) = 0;
  virtual bool Visible() const = 0;
  virtual void Show() = 0;
  virtual DockSizes Sizes() const = 0;
  virtual void SetSizes(const DockSizes& sizes) = 0;
  virtual int32_t Tag() const = 0;
  virtual void SetTag(int32_t tag) = 0;
  // The dockable windows this (main) window owns, saved before the added
  // sub-forms.
  virtual std::vector<DockForm*> OwnedDockableForms() const { return {}; }
};

class TqnDockSave {
 public:
  // TCreateSubFormEvent (Kind, Tag, var Form): the handler sets form to a
  // window of that class, or leaves it none.
  using TCreateSubFormEvent = std::function<void(const std::string& kind, int32_t tag, DockForm*& form)>;

  // owner: the main window; programPath: the program's file (its name
  // names the key).
  TqnDockSave(DockForm& owner, std::string programPath, Registry& registry = Registry::instance());

  TCreateSubFormEvent OnCreateSubForm;

  int AddSubForm(DockForm* form);
  DockForm* GetSubForm(int index) const;
  void ClearSubForms() { subForms_.clear(); }

  void SaveState();
  void LoadState();
  // The main window was activated: the layout is restored the first time
  // only (later activations must not move the windows back).
  void Activated();

  // "Software\Quillon\" and the program's file name without its extension
  // (a name without one is kept whole).
  static std::string KeyName(std::string_view programPath);

 private:
  DockForm& owner_;
  std::string key_;
  Registry& registry_;
  std::vector<DockForm*> subForms_;
  bool restored_ = false;
};

}  // namespace clavo::designlib
