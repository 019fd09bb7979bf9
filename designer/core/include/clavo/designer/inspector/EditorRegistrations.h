#pragma once
// The inspector's registrations: the one table that decides which
// properties and events of the keyboard classes the user sees, and with
// which editor. The grids load none of the library's own registrations.
#include <string>
#include <vector>

#include "clavo/designlib/inspector/PropertyEditor.h"

namespace clavo::designer {

enum class InspectorGrid { Properties, Events };

// One registration as the table names it.
struct EditorRegistration {
  InspectorGrid grid;
  const char* propertyType;  // a type name of the model ("Integer", "TqnKBBevel", ...)
  const model::ClassInfo& (*componentClass)();  // nullptr for any class
  const char* propertyName;    // "" for any property
  const designlib::TqnEditorClass* editor;
};

// The table, in registration order.
const std::vector<EditorRegistration>& InspectorRegistrations();

// The type a registration names, as the model declares it. Fails for a
// name the table does not use.
const model::TypeInfo& RegisteredType(std::string_view name);

// Registers every row with its grid.
void RegisterInspectorEditors(designlib::TqnPropertyEditor& properties, designlib::TqnPropertyEditor& events);

}  // namespace clavo::designer
