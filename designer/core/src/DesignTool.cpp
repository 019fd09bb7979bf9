/*
 * Builds one row per design tool from the tool list macro and answers lookups of its class name,
 * action name and cursor. A tool outside the table falls back to row 0.
 */
#include "clavo/designer/DesignTool.h"

namespace clavo::designer {

namespace {
struct ToolRow {
  std::string_view cls;
  std::string_view action;
  int cursor;
  bool lockable;
};
constexpr ToolRow kTools[] = {
#define CLAVO_TOOL_ROW(value, name, cls, action, cursor, lockable, resource) {cls, #action, cursor, lockable},
    CLAVO_DESIGN_TOOLS(CLAVO_TOOL_ROW)
#undef CLAVO_TOOL_ROW
};
const ToolRow& row(TDesignTool t) { return kTools[t < kDesignToolCount ? t : 0]; }
}  // namespace

std::string_view ToolClassName(TDesignTool tool) { return row(tool).cls; }
std::string_view ToolActionName(TDesignTool tool) { return row(tool).action; }

int ToolCursor(TDesignTool tool, bool locked) {
  const ToolRow& r = row(tool);
  // A locked, lockable tool uses its cursor number plus 100, e.g. 12 becomes 112.
  return locked && r.lockable ? r.cursor + 100 : r.cursor;
}

}  // namespace clavo::designer
