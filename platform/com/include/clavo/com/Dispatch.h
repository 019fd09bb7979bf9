#pragma once
// Late-bound calls in the shape of IDispatch: names are mapped to member
// numbers (DISPIDs) once, then Invoke calls a member as a method, property
// get, put or put-by-reference with a DispParams argument block.
#include <cstdint>
#include <string>
#include <vector>

#include "clavo/com/Unknown.h"
#include "clavo/com/Variant.h"

namespace clavo::com {

using DISPID = std::int32_t;
using LCID = std::uint32_t;

inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUTREF = 8;

// The argument block of Invoke. As on Windows the arguments are stored in
// reverse order: rgvarg[cArgs - 1] is the first argument written in the
// source, rgvarg[0] the last. Named arguments come first in rgvarg, with
// their DISPIDs in rgdispidNamedArgs; a property put passes the new value as
// rgvarg[0] named DISPID_PROPERTYPUT.
struct DispParams {
  Variant* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  std::uint32_t cArgs = 0;
  std::uint32_t cNamedArgs = 0;
};

// What a member that failed with DISP_E_EXCEPTION says about the failure.
struct ExcepInfo {
  std::uint16_t wCode = 0;  // an error number in the narrow form, or 0 when scode is used
  std::uint16_t wReserved = 0;
  std::u16string bstrSource;
  std::u16string bstrDescription;
  std::u16string bstrHelpFile;
  std::uint32_t dwHelpContext = 0;
  HRESULT scode = 0;
};

// Type descriptions are modelled as far as their users need: the name of
// the type (what a script's TypeName shows for an object; GetDocumentation
// with MEMBERID_NIL gives it), its GUID and kind, and for a class the
// interfaces it implements (what a container asks of a control's class).
using MEMBERID = std::int32_t;
inline constexpr MEMBERID MEMBERID_NIL = -1;

// The kinds of type described, with the platform's TYPEKIND numbers.
enum class TypeKind { Dispatch = 4, CoClass = 5 };

struct TypeAttr {
  Guid guid;
  TypeKind kind = TypeKind::Dispatch;
  std::uint16_t implTypes = 0;  // interfaces a class implements
};

// How a class implements one of its interfaces.
struct ImplTypeFlags {
  bool isDefault = false;  // the interface its objects are used through
  bool isSource = false;   // an interface of the events it fires
  friend bool operator==(const ImplTypeFlags&, const ImplTypeFlags&) = default;
};

class ITypeInfo : public IUnknown {
 public:
  static constexpr Guid iid = guid("00020401-0000-0000-C000-000000000046");
  // The name of the type (memberId MEMBERID_NIL) or of one of its members.
  virtual HRESULT GetDocumentation(MEMBERID memberId, std::u16string* name) = 0;
  virtual HRESULT GetTypeAttr(TypeAttr* attr) = 0;
  // The description of the class's interface number `index` and how the
  // class implements it (TYPE_E_ELEMENTNOTFOUND past the last one).
  virtual HRESULT GetImplType(std::uint32_t index, ITypeInfo** type, ImplTypeFlags* flags) = 0;
};

// What makeTypeInfo describes.
struct TypeDescription {
  std::u16string name;
  Guid guid;
  TypeKind kind = TypeKind::Dispatch;
  struct Implemented {
    ComPtr<ITypeInfo> type;
    ImplTypeFlags flags;
  };
  std::vector<Implemented> implemented;  // for a class
};

ComPtr<ITypeInfo> makeTypeInfo(TypeDescription description);
// A type description that knows only its name.
ComPtr<ITypeInfo> makeNamedTypeInfo(std::u16string name);

// Walks a collection: what a collection's DISPID_NEWENUM member gives (as
// VT_UNKNOWN), for a script's For Each.
class IEnumVARIANT : public IUnknown {
 public:
  static constexpr Guid iid = guid("00020404-0000-0000-C000-000000000046");
  // Up to `count` next items into items[0..]; S_FALSE when fewer were left.
  virtual HRESULT Next(std::uint32_t count, Variant* items, std::uint32_t* fetched) = 0;
  virtual HRESULT Skip(std::uint32_t count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** out) = 0;
};

// An enumerator over a snapshot of items.
ComPtr<IEnumVARIANT> makeEnumVariant(std::vector<Variant> items);

class IDispatch : public IUnknown {
 public:
  static constexpr Guid iid = guid("00020400-0000-0000-C000-000000000046");
  virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(std::uint32_t index, LCID lcid, ITypeInfo** info) = 0;
  // Fills ids[0..count-1] for the member name names[0] and the names of its
  // named arguments; DISP_E_UNKNOWNNAME when a name is unknown (its id then
  // DISPID_UNKNOWN). `riid` is GUID_NULL.
  virtual HRESULT GetIDsOfNames(const Guid& riid, const char16_t* const* names,
                                std::uint32_t count, LCID lcid, DISPID* ids) = 0;
  // `result`, `excepInfo` and `argErr` may be nullptr.
  virtual HRESULT Invoke(DISPID member, const Guid& riid, LCID lcid, std::uint16_t flags,
                         DispParams* params, Variant* result, ExcepInfo* excepInfo,
                         std::uint32_t* argErr) = 0;
};

// Objects that describe their class (asked by script sites for type
// information of named items, and by containers of a control).
class IProvideClassInfo : public IUnknown {
 public:
  static constexpr Guid iid = guid("B196B283-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT GetClassInfo(ITypeInfo** info) = 0;
};

// What GetGUID is asked for: the IID of the class's default event interface.
inline constexpr std::uint32_t GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

class IProvideClassInfo2 : public IProvideClassInfo {
 public:
  static constexpr Guid iid = guid("A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851");
  virtual HRESULT GetGUID(std::uint32_t kind, Guid* guid) = 0;
};

// Convenience for callers: one name to its DISPID.
HRESULT getIdOfName(IDispatch* object, std::u16string_view name, DISPID* id);

// Calls `member` with arguments given in source order (they are reversed
// into the DispParams). A property put passes the value last and gets the
// DISPID_PROPERTYPUT name added.
HRESULT invokeMember(IDispatch* object, DISPID member, std::uint16_t flags,
                     std::vector<Variant> argsInSourceOrder, Variant* result,
                     ExcepInfo* excepInfo = nullptr);

}  // namespace clavo::com
