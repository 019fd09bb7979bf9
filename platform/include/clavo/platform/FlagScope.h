#pragma once
// The scope guard of a flag: set for the scope's life, dropped again
// however the scope ends.
//   const FlagScope busy(busy_);

namespace clavo {

class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace clavo
