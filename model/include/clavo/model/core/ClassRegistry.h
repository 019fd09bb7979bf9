#pragma once
// Classes that streams may name, registered before any stream is read.
#include <string_view>
#include <vector>

#include "clavo/model/core/Object.h"

namespace clavo::model {

void RegisterClass(const ClassInfo& cls);
void UnRegisterClass(const ClassInfo& cls);
// Case-insensitive; nullptr when not registered.
const ClassInfo* GetClass(std::string_view name);
// Fails with "Class %s not found".
const ClassInfo& FindClass(std::string_view name);
std::vector<const ClassInfo*> RegisteredClasses();

}  // namespace clavo::model
