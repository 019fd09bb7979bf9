#pragma once
// The keypool pane's height under the user's
// "\Software\Quillon\PadForge\Pos"; failures are ignored. The height is
// noted while the pane is shown and written only once it was.
#include <optional>

namespace clavo {
class Registry;
}

namespace clavo::designer {

class KeypoolHeight {
 public:
  explicit KeypoolHeight(Registry& registry) : registry_(registry) {}
  // The height kept, at most 10000; none when there is none.
  std::optional<int> Read() const;
  void Note(int height) { noted_ = height; }
  // A pane never shown has no height of the user's: the one kept stays.
  void Write() const;

 private:
  Registry& registry_;
  std::optional<int> noted_;
};

}  // namespace clavo::designer
