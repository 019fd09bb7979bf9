#pragma once
// Where errors go that a caller must not see as exceptions (a script error
// reported while an event runs): the program's handler, installed once. The
// runtime drops them; the designer shows them.
#include <functional>
#include <string>

#include "clavo/platform/Error.h"

namespace clavo::scripting {

using ApplicationExceptionHandler = std::function<void(const Exception&)>;

// Replaces the process-wide handler; an empty one restores the default.
void SetApplicationExceptionHandler(ApplicationExceptionHandler handler);
// Hands the exception to the handler; false when none is installed.
bool HandleApplicationException(const Exception& error);

// The program's title, used as the title of message boxes that show
// errors.
void SetApplicationTitle(std::u16string title);
const std::u16string& ApplicationTitle();

}  // namespace clavo::scripting
