#pragma once
// The process-wide list of live wrappers, one entry per wrapped object,
// searched newest first. It refers to wrappers without counting them.
#include <cstddef>

namespace clavo::model {
class TObject;
}

namespace clavo::scripting {

class ThsVCL2Dispatch;

namespace wrapper_cache {
void add(ThsVCL2Dispatch* wrapper, model::TObject* object);
// The newest entry of `object`, or nullptr.
ThsVCL2Dispatch* find(const model::TObject* object);
// Removes the entry of `wrapper`; false when it had none. Never throws.
bool remove(ThsVCL2Dispatch* wrapper);
// Removes the newest entry of `object`; false when it had none.
bool removeObject(const model::TObject* object);
std::size_t size();
}  // namespace wrapper_cache

}  // namespace clavo::scripting
