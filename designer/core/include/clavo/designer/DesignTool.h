#pragma once
// The current design tool of the designer: what a drag on a design surface
// creates, the action that shows it checked, and the cursor a surface shows
// while it is current (raised by 100 while the tool is locked, except 0 and
// 51).
#include <cstdint>
#include <string_view>

namespace clavo::designer {

// X(value, name, class created ("" none), action, cursor, lockable, cursor resource)
#define CLAVO_DESIGN_TOOLS(X)                                                       \
  X(0, dtSelect, "", ToolsSelect, 0, false, "")                                     \
  X(1, dtKey, "TqnKBKey", ToolsKey, 1, true, "KEYTOOL")                             \
  X(2, dtLabel, "TqnKBLabel", ToolsLabel, 2, true, "LABELTOOL")                     \
  X(3, dtImage, "TqnKBImage", ToolsImage, 3, true, "IMAGETOOL")                     \
  X(4, dtIndicator, "TqnKBIndicator", ToolsIndicator, 4, true, "INDICATORTOOL")     \
  X(5, dtKeypool, "", ToolsSelect, 51, false, "POOLTOOL")                           \
  X(6, dtRegion, "TqnKBRegion", ToolsRegion, 5, true, "REGIONTOOL")                 \
  X(7, dtPanel, "TqnKBPanel", ToolsPanel, 6, true, "PANELTOOL")                     \
  X(8, dtPageControl, "TqnKBPageControl", ToolsPageControl, 7, true, "PAGECTRLTOOL")

enum TDesignTool : uint8_t {
#define CLAVO_TOOL_ENUM(value, name, cls, action, cursor, lockable, resource) name = value,
  CLAVO_DESIGN_TOOLS(CLAVO_TOOL_ENUM)
#undef CLAVO_TOOL_ENUM
};

constexpr int kDesignToolCount = 9;

// The class a tool creates ("" for select and keypool).
std::string_view ToolClassName(TDesignTool tool);
// The action shown checked while the tool is current.
std::string_view ToolActionName(TDesignTool tool);
// The cursor number a surface shows for the tool.
int ToolCursor(TDesignTool tool, bool locked);

// Screen cursors of the resize handles (the platform's numbers).
constexpr int crDefault = 0;
constexpr int crSizeNESW = -6;
constexpr int crSizeNS = -7;
constexpr int crSizeNWSE = -8;
constexpr int crSizeWE = -9;

}  // namespace clavo::designer
