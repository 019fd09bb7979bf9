#pragma once
// The runtime's automation interface IqnSoftkeys as one table: the order of
// its entries, their DISPIDs, kinds and argument shapes, and the identities
// (CLSID, IID, LIBID, ProgID, bus name, object paths) under which it is
// registered and reached. The server, the client proxy and the tests all
// expand the same list, so the order the keyboard control relies on is
// written down exactly once. No Qt here.
#include <cstdint>
#include <string_view>

#include "clavo/com/Guid.h"

// X(Entry, Dispid, Kind, Member, Method, Shape)
//   Entry  - slot in the interface's table (7 is the first after IDispatch)
//   Dispid - the member's dispatch identifier (a get and its put share it)
//   Kind   - Method, Get or Put
//   Member - the member's name
//   Method - the C++ and D-Bus method name: the member for methods,
//            get_<Member> / put_<Member> for the property halves
//   Shape  - the arguments (SoftkeysShape below)
#define CLAVO_IQNSOFTKEYS_ENTRIES(X)                                                    \
  X(7, 1, Method, LoadKeyboard, LoadKeyboard, Str)                                      \
  X(8, 2, Get, ActivePageIndex, get_ActivePageIndex, OutLong)                           \
  X(9, 2, Put, ActivePageIndex, put_ActivePageIndex, Long)                              \
  X(10, 3, Get, ActivePageName, get_ActivePageName, OutStr)                             \
  X(11, 3, Put, ActivePageName, put_ActivePageName, Str)                                \
  X(12, 4, Method, ClosePage, ClosePage, None)                                          \
  X(13, 5, Get, Position, get_Position, OutLong)                                        \
  X(14, 5, Put, Position, put_Position, Long)                                           \
  X(15, 6, Get, Left, get_Left, OutLong)                                                \
  X(16, 6, Put, Left, put_Left, Long)                                                   \
  X(17, 7, Get, Top, get_Top, OutLong)                                                  \
  X(18, 7, Put, Top, put_Top, Long)                                                     \
  X(19, 8, Get, Width, get_Width, OutLong)                                              \
  X(20, 9, Get, Height, get_Height, OutLong)                                            \
  X(21, 10, Method, SetToTop, SetToTop, None)                                           \
  X(22, 11, Get, MenuOn, get_MenuOn, OutLong)                                           \
  X(23, 11, Put, MenuOn, put_MenuOn, Long)                                              \
  X(24, 12, Get, WinHandle, get_WinHandle, OutLong)                                     \
  X(25, 13, Method, Show, Show, None)                                                   \
  X(26, 14, Method, Hide, Hide, None)                                                   \
  X(27, 15, Get, SoundOn, get_SoundOn, OutLong)                                         \
  X(28, 15, Put, SoundOn, put_SoundOn, Long)                                            \
  X(29, 16, Get, TrNumPad, get_TrNumPad, OutLong)                                       \
  X(30, 16, Put, TrNumPad, put_TrNumPad, Long)                                          \
  X(31, 17, Get, MoveMode, get_MoveMode, OutLong)                                       \
  X(32, 17, Put, MoveMode, put_MoveMode, Long)                                          \
  X(33, 18, Get, Wait, get_Wait, OutULong)                                              \
  X(34, 18, Put, Wait, put_Wait, ULong)                                                 \
  X(35, 19, Get, Blend, get_Blend, OutLong)                                             \
  X(36, 19, Put, Blend, put_Blend, Long)                                                \
  X(37, 20, Method, SetIndicator, SetIndicator, LongLong)                               \
  X(38, 21, Get, KeyboardAsBinary, get_KeyboardAsBinary, OutBytes)                      \
  X(39, 21, Put, KeyboardAsBinary, put_KeyboardAsBinary, Bytes)                         \
  X(40, 22, Get, KeyboardAsText, get_KeyboardAsText, OutStr)                            \
  X(41, 22, Put, KeyboardAsText, put_KeyboardAsText, Str)                               \
  X(42, 23, Get, KeyboardFile, get_KeyboardFile, OutStr)                                \
  X(43, 23, Put, KeyboardFile, put_KeyboardFile, Str)                                   \
  X(44, 24, Get, PageCount, get_PageCount, OutLong)                                     \
  X(45, 25, Method, PageControlClose, PageControlClose, Str)                            \
  X(46, 26, Get, PageControlPageCount, get_PageControlPageCount, StrOutLong)            \
  X(47, 27, Get, PageControlPageIndex, get_PageControlPageIndex, StrOutLong)            \
  X(48, 27, Put, PageControlPageIndex, put_PageControlPageIndex, StrLong)               \
  X(49, 28, Get, PageControlPageName, get_PageControlPageName, StrOutStr)               \
  X(50, 28, Put, PageControlPageName, put_PageControlPageName, StrStr)                  \
  X(51, 29, Get, Visible, get_Visible, OutLong)                                         \
  X(52, 29, Put, Visible, put_Visible, Long)

// The argument shapes: X(Shape, in-signature, out-signature) in D-Bus
// notation ("ay" carries the keyboard's binary stream byte for byte).
#define CLAVO_SOFTKEYS_SHAPES(X) \
  X(None, "", "")                \
  X(Str, "s", "")                \
  X(Long, "i", "")               \
  X(ULong, "u", "")              \
  X(Bytes, "ay", "")             \
  X(LongLong, "ii", "")          \
  X(StrLong, "si", "")           \
  X(StrStr, "ss", "")            \
  X(OutLong, "", "i")            \
  X(OutULong, "", "u")           \
  X(OutStr, "", "s")             \
  X(OutBytes, "", "ay")          \
  X(StrOutLong, "s", "i")        \
  X(StrOutStr, "s", "s")

namespace clavo::automation {

enum class SoftkeysKind { Method, Get, Put };

enum class SoftkeysShape {
#define CLAVO_SHAPE_ENUM(shape, in, out) shape,
  CLAVO_SOFTKEYS_SHAPES(CLAVO_SHAPE_ENUM)
#undef CLAVO_SHAPE_ENUM
};

struct SoftkeysShapeInfo {
  SoftkeysShape shape;
  std::string_view inSignature;
  std::string_view outSignature;
};

inline constexpr SoftkeysShapeInfo kSoftkeysShapes[] = {
#define CLAVO_SHAPE_ROW(shape, in, out) {SoftkeysShape::shape, in, out},
    CLAVO_SOFTKEYS_SHAPES(CLAVO_SHAPE_ROW)
#undef CLAVO_SHAPE_ROW
};

constexpr const SoftkeysShapeInfo& shapeInfo(SoftkeysShape s) { return kSoftkeysShapes[static_cast<int>(s)]; }

struct SoftkeysEntry {
  int entry;
  std::int32_t dispid;
  SoftkeysKind kind;
  std::string_view member;
  std::string_view method;
  SoftkeysShape shape;
};

inline constexpr SoftkeysEntry kSoftkeysEntries[] = {
#define CLAVO_ENTRY_ROW(entry, dispid, kind, member, method, shape) \
  {entry, dispid, SoftkeysKind::kind, #member, #method, SoftkeysShape::shape},
    CLAVO_IQNSOFTKEYS_ENTRIES(CLAVO_ENTRY_ROW)
#undef CLAVO_ENTRY_ROW
};

inline constexpr int kFirstSoftkeysEntry = 7;
inline constexpr int kSoftkeysEntryCount = int(sizeof kSoftkeysEntries / sizeof kSoftkeysEntries[0]);
// The keyboard control calls entries 7 to 37 by position.
inline constexpr int kControlEntryCount = 31;

// Entries are numbered without gaps from 7, in the table's order.
consteval bool entriesAreConsecutive() {
  for (int i = 0; i < kSoftkeysEntryCount; ++i)
    if (kSoftkeysEntries[i].entry != kFirstSoftkeysEntry + i) return false;
  return true;
}
static_assert(entriesAreConsecutive());
static_assert(kSoftkeysEntryCount == 46);

// The entry called by a D-Bus method name; null when there is none.
constexpr const SoftkeysEntry* findSoftkeysMethod(std::string_view method) {
  for (const SoftkeysEntry& e : kSoftkeysEntries)
    if (e.method == method) return &e;
  return nullptr;
}

// --- identities ---
inline constexpr com::Guid LIBID_Clavo = com::guid("8C34E7D1-F40D-11D3-86BB-0040F6348111");
inline constexpr com::Guid IID_IqnSoftkeys = com::guid("8C34E7D2-F40D-11D3-86BB-0040F6348111");
inline constexpr com::Guid CLSID_qnSoftkeys = com::guid("8C34E7D4-F40D-11D3-86BB-0040F6348111");
inline constexpr std::string_view kProgId = "Clavo.qnSoftkeys";
inline constexpr std::string_view kClassDescription = "qnSoftkeys Object";
inline constexpr std::string_view kLibraryDescription = "Clavo Library";
inline constexpr std::string_view kVersion = "3.0";
// The source of the error information every failing member leaves.
inline constexpr std::u16string_view kErrorSource = u"Clavo.qnSoftkeys";

// --- the D-Bus side ---
inline constexpr std::string_view kBusName = "Clavo.qnSoftkeys";
inline constexpr std::string_view kClassObjectPath = "/ClassObject";
inline constexpr std::string_view kClassFactoryInterface = "Clavo.IClassFactory";
inline constexpr std::string_view kCreateInstanceMethod = "CreateInstance";
inline constexpr std::string_view kInstancePath = "/qnSoftkeys";
inline constexpr std::string_view kInterfaceName = "Clavo.IqnSoftkeys";
// Ends the caller's object (the only reference a client holds).
inline constexpr std::string_view kUnknownInterface = "Clavo.IUnknown";
inline constexpr std::string_view kReleaseMethod = "Release";
// A failed member answers an error named by this prefix and its result
// code, with the description as the error's message (dbus/SoftkeysWire.h).
inline constexpr std::string_view kErrorNamePrefix = "Clavo.Error.";
// The switch the bus starts an activated runtime with.
inline constexpr std::string_view kEmbeddingSwitch = "-Embedding";

}  // namespace clavo::automation
