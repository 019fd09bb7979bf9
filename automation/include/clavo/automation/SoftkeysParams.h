#pragma once
// The parameters of an IqnSoftkeys member, for code that calls members
// generically (the bus server, clavo-call): values go in, a pointer comes
// out (always last); each is kept in its Store type and passed as the
// member takes it.
#include <type_traits>

namespace clavo::automation {

template <class P>
struct SoftkeysParam {
  using Store = std::remove_cvref_t<P>;
  static constexpr bool out = false;
};
template <class T>
struct SoftkeysParam<T*> {
  using Store = T;
  static constexpr bool out = true;
};

// A kept value as the member's parameter P takes it.
template <class P>
decltype(auto) passSoftkeysParam(typename SoftkeysParam<P>::Store& stored) {
  if constexpr (SoftkeysParam<P>::out)
    return &stored;
  else
    return static_cast<const typename SoftkeysParam<P>::Store&>(stored);
}

}  // namespace clavo::automation
