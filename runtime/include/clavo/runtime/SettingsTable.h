#pragma once
// Every setting of the runtime window, declared once. The settings
// interface (SettingsTarget), its accessors (TapdeckSettings), the window's
// published properties, the command line's options, the start's defaults
// and the load and save of the user settings are all made from this table.
#include <cstdint>
#include <string>
#include <type_traits>

#include "clavo/runtime/RuntimeTypes.h"

namespace clavo::runtime {

// Columns:
//  Name       the accessors Name() and SetName(), the published property's
//             name and the command line's option
//  Type       the value's type
//  Default    what the window starts with (NoDefault: left as it is)
//  Access     Field: a value the settings only store; Own: TapdeckSettings
//             has its own getter and setter
//  Published  the property type scripts see (Unpublished: none)
//  Value      the registry value under kSettingsKey (nullptr: not stored)
//  StoredAs   how the registry value is read (StoredAs below)
//  Saved      the value's place in the order of writing (0: not stored)
// Rows are in the order of reading: "Position" is applied while "MoveMode"
// is still mmDrag, so a stored kpAnywhere arms a drag and never runs the
// click-to-place overlay at the start.
#define CLAVO_TAPDECK_SETTINGS(X)                                                                              \
  /* Name            Type         Default       Access Published    Value              StoredAs        Saved */ \
  X(Blend,           int,         255,          Own,   Integer,     "Alpha",           Dword,          1)      \
  X(AllowExecute,    bool,        false,        Own,   Unpublished, "AllowExecute",    Dword,          2)      \
  X(MenuOn,          bool,        true,         Field, Boolean,     "MenuOn",          Dword,          3)      \
  X(Position,        uint8_t,     kpLowerRight, Own,   ClavoPos,    "Position",        LowByte,        5)      \
  X(MoveMode,        uint8_t,     mmDrag,       Field, MoveMode,    "MoveMode",        LowByte,        4)      \
  X(Left,            int,         NoDefault,    Own,   Unpublished, "Left",            DwordWhileFree, 6)      \
  X(Top,             int,         NoDefault,    Own,   Unpublished, "Top",             DwordWhileFree, 7)      \
  X(SoundOn,         bool,        false,        Field, Boolean,     "SoundOn",         Dword,          8)      \
  X(TranslateNumPad, bool,        true,         Field, Boolean,     "TranslateNumPad", Dword,          9)      \
  X(Wait,            uint32_t,    0,            Own,   Cardinal,    "Wait",            Dword,          10)     \
  X(SysTrayLClick,   uint8_t,     stfNone,      Field, SysTrayFunc, "SysTrayLClick",   Dword,          11)     \
  X(SysTrayDblClick, uint8_t,     stfNone,      Field, SysTrayFunc, "SysTrayDClick",   Dword,          12)     \
  X(SysTrayRClick,   uint8_t,     stfMenu,      Field, SysTrayFunc, "SysTrayRClick",   Dword,          13)     \
  X(PageIndex,       int,         NoDefault,    Own,   Integer,     nullptr,           NotStored,      0)      \
  X(PageName,        std::string, NoDefault,    Own,   AnsiString,  nullptr,           NotStored,      0)

enum class Setting {
#define CLAVO_SETTING_ID(Name, ...) Name,
  CLAVO_TAPDECK_SETTINGS(CLAVO_SETTING_ID)
#undef CLAVO_SETTING_ID
};

// How a stored value is read. A value of another type than the one read
// ends the reading pass, except for LowByte, which skips it.
enum class StoredAs {
  NotStored,
  // A REG_DWORD, converted to the setting's type (Booleans: non-zero).
  Dword,
  // The low byte of a REG_DWORD or the first byte of a REG_BINARY.
  LowByte,
  // A REG_DWORD applied only while the position is kpAnywhere or
  // kpMoveable; it disarms the drag a stored kpAnywhere armed.
  DwordWhileFree,
};

struct NoDefaultTag {};
inline constexpr NoDefaultTag NoDefault{};

// How a setter takes a value of the setting's type.
template <class T>
using SettingArg = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

}  // namespace clavo::runtime
