#pragma once
// The control's interface IqnSoftkeysCtrl as one table: its entries in
// order, their DISPIDs, kinds and argument shapes, the runtime entry each
// forwards to, and the identities under which the control is registered.
// The interface, its dispatch, the forwarding and the tests all expand the
// same list. No Qt here.
#include <cstdint>
#include <string_view>

#include "clavo/com/Guid.h"
#include "clavo/com/HResult.h"

// X(Entry, Dispid, Kind, Member, Shape, RuntimeEntry)
//   Entry        - slot in the interface's table (7 is the first after IDispatch)
//   Dispid       - the member's dispatch identifier (a get and its put share it)
//   Kind         - Get, Put or Method; the C++ name is get_<Member>,
//                  put_<Member> or <Member>
//   Shape        - the arguments: None, Long, Str, LongLong, OutLong, OutStr
//   RuntimeEntry - the entry of the runtime's IqnSoftkeys it forwards to
// Properties (DISPIDs 1 to 14) come in alphabetical order, then the methods.
#define CLAVO_IQNSOFTKEYSCTRL_ENTRIES(X)              \
  X(7, 1, Get, ActivePageIndex, OutLong, 8)           \
  X(8, 1, Put, ActivePageIndex, Long, 9)              \
  X(9, 2, Get, ActivePageName, OutStr, 10)            \
  X(10, 2, Put, ActivePageName, Str, 11)              \
  X(11, 3, Get, Blend, OutLong, 35)                   \
  X(12, 3, Put, Blend, Long, 36)                      \
  X(13, 4, Get, Height, OutLong, 20)                  \
  X(14, 5, Get, Left, OutLong, 15)                    \
  X(15, 5, Put, Left, Long, 16)                       \
  X(16, 6, Get, MenuOn, OutLong, 22)                  \
  X(17, 6, Put, MenuOn, Long, 23)                     \
  X(18, 7, Get, MoveMode, OutLong, 31)                \
  X(19, 7, Put, MoveMode, Long, 32)                   \
  X(20, 8, Get, Position, OutLong, 13)                \
  X(21, 8, Put, Position, Long, 14)                   \
  X(22, 9, Get, SoundOn, OutLong, 27)                 \
  X(23, 9, Put, SoundOn, Long, 28)                    \
  X(24, 10, Get, Top, OutLong, 17)                    \
  X(25, 10, Put, Top, Long, 18)                       \
  X(26, 11, Get, TrNumPad, OutLong, 29)               \
  X(27, 11, Put, TrNumPad, Long, 30)                  \
  X(28, 12, Get, Wait, OutLong, 33)                   \
  X(29, 12, Put, Wait, Long, 34)                      \
  X(30, 13, Get, Width, OutLong, 19)                  \
  X(31, 14, Get, WinHandle, OutLong, 24)              \
  X(32, 15, Method, ClosePage, None, 12)              \
  X(33, 16, Method, Hide, None, 26)                   \
  X(34, 17, Method, LoadKeyboard, Str, 7)             \
  X(35, 18, Method, SetIndicator, LongLong, 37)       \
  X(36, 19, Method, SetToTop, None, 21)               \
  X(37, 20, Method, Show, None, 25)

// The C++ name of an entry.
#define CLAVO_CTRL_NAME_Get(member) get_##member
#define CLAVO_CTRL_NAME_Put(member) put_##member
#define CLAVO_CTRL_NAME_Method(member) member
#define CLAVO_CTRL_NAME(kind, member) CLAVO_CTRL_NAME_##kind(member)

// The parameters of each shape, and the arguments that pass them on.
#define CLAVO_CTRL_PARAMS_None
#define CLAVO_CTRL_PARAMS_Long std::int32_t a1
#define CLAVO_CTRL_PARAMS_Str const std::u16string& a1
#define CLAVO_CTRL_PARAMS_LongLong std::int32_t a1, std::int32_t a2
#define CLAVO_CTRL_PARAMS_OutLong std::int32_t* pVal
#define CLAVO_CTRL_PARAMS_OutStr std::u16string* pVal
#define CLAVO_CTRL_ARGS_None
#define CLAVO_CTRL_ARGS_Long a1
#define CLAVO_CTRL_ARGS_Str a1
#define CLAVO_CTRL_ARGS_LongLong a1, a2
#define CLAVO_CTRL_ARGS_OutLong pVal
#define CLAVO_CTRL_ARGS_OutStr pVal

namespace clavo::control {

enum class EntryKind { Get, Put, Method };
enum class EntryShape { None, Long, Str, LongLong, OutLong, OutStr };

// One row of the table as data.
struct CtrlEntry {
  int entry;
  std::int32_t dispid;
  EntryKind kind;
  std::u16string_view member;
  EntryShape shape;
  int runtimeEntry;
};

inline constexpr CtrlEntry kCtrlEntries[] = {
#define CLAVO_CTRL_ROW(entry, dispid, kind, member, shape, runtimeEntry) \
  {entry, dispid, EntryKind::kind, u"" #member, EntryShape::shape, runtimeEntry},
    CLAVO_IQNSOFTKEYSCTRL_ENTRIES(CLAVO_CTRL_ROW)
#undef CLAVO_CTRL_ROW
};

inline constexpr com::Guid LIBID_ClavoLib = com::guid("8B495663-F300-4854-A6B0-0CFEBFB70F76");
inline constexpr com::Guid IID_IqnSoftkeysCtrl = com::guid("111AFDB0-D4DF-4C0F-A6B7-F16F2DBEC487");
inline constexpr com::Guid CLSID_qnSoftkeysControl = com::guid("9E13C2B4-1780-4C50-ADB7-251577956E32");

inline constexpr std::u16string_view kClassName = u"qnSoftkeysControl";
inline constexpr std::u16string_view kInterfaceName = u"IqnSoftkeysCtrl";
inline constexpr std::string_view kLibraryName = "ClavoLib";
inline constexpr std::string_view kLibraryVersion = "1.0";
inline constexpr std::string_view kLibraryHelp = "Quillon Keyboard Control";
inline constexpr std::string_view kClassDescription = "qnSoftkeysCtrl Class";
inline constexpr std::string_view kProgId = "Clavo.qnSoftkeysCtrl.1";
inline constexpr std::string_view kVersionIndependentProgId = "Clavo.qnSoftkeysCtrl";

// A property asked while the container is designing.
inline constexpr com::HRESULT CTL_E_GETNOTSUPPORTED = com::makeControlError(394);

// The names of the methods' arguments, as the dispatch interface knows them
// (the first argument of SetIndicator is spelt so in the type library).
struct CtrlArgNames {
  std::u16string_view member;
  std::u16string_view names[2];
};
inline constexpr CtrlArgNames kCtrlArgNames[] = {
    {u"LoadKeyboard", {u"filename", {}}},
    {u"SetIndicator", {u"IndixatorNo", u"State"}},
};

}  // namespace clavo::control
