#pragma once
// Runs script code on a large stack of its own, on the calling thread (host
// objects keep their thread), so that recursion thousands of levels deep
// fits; the interpreter stops deeper recursion with error 28 before the
// stack's end.
#include <functional>

namespace clavo::vbscript {

// Runs `body` on this thread's large stack (made on first use) unless it
// already runs there; exceptions reach the caller.
void runOnLargeStack(const std::function<void()>& body);

// The lowest address script code may reach on the stack it runs on: below
// it the interpreter raises error 28. Null outside runOnLargeStack.
const char* stackLimit();

}  // namespace clavo::vbscript
