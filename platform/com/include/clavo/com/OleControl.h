#pragma once
// What a container and an embedded control say to each other, in the shape
// of the OLE control interfaces: the container's client site (whose
// IDispatch answers the ambient properties), the object's extent, its
// drawing, the safety options of IObjectSafety, and ISupportErrorInfo. Only
// the calls the containers here make are modelled.
#include <cstdint>

#include "clavo/com/Dispatch.h"
#include "clavo/com/Unknown.h"
#include "clavo/platform/Canvas.h"

namespace clavo::com {

inline constexpr HRESULT DV_E_DVASPECT = makeHResult(0x8004006B);

// Which view of the object a size is about.
inline constexpr std::uint32_t DVASPECT_CONTENT = 1;

// Ambient properties a container answers through its site's IDispatch.
inline constexpr DISPID DISPID_AMBIENT_USERMODE = -709;

// A size in HIMETRIC (0.01 mm).
struct SizeL {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend bool operator==(const SizeL&, const SizeL&) = default;
};

// The container's side of one embedded object; asked for IDispatch for its
// ambient properties.
class IOleClientSite : public IUnknown {
 public:
  static constexpr Guid iid = guid("00000118-0000-0000-C000-000000000046");
};

class IOleObject : public IUnknown {
 public:
  static constexpr Guid iid = guid("00000112-0000-0000-C000-000000000046");
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
  virtual HRESULT SetExtent(std::uint32_t aspect, const SizeL* size) = 0;
  virtual HRESULT GetExtent(std::uint32_t aspect, SizeL* size) = 0;
};

// What an object shows where its container places it: the object draws
// itself into the container's canvas, within the bounds the container
// gives (only the content aspect).
class IViewObject : public IUnknown {
 public:
  static constexpr Guid iid = guid("0000010D-0000-0000-C000-000000000046");
  virtual HRESULT Draw(std::uint32_t aspect, Canvas* canvas, const Rect* bounds) = 0;
};

// Safety options: safe for untrusted callers, safe for untrusted data.
inline constexpr std::uint32_t INTERFACESAFE_FOR_UNTRUSTED_CALLER = 1;
inline constexpr std::uint32_t INTERFACESAFE_FOR_UNTRUSTED_DATA = 2;

class IObjectSafety : public IUnknown {
 public:
  static constexpr Guid iid = guid("CB5BDC81-93C1-11CF-8F20-00805F2CD064");
  virtual HRESULT GetInterfaceSafetyOptions(const Guid& riid, std::uint32_t* supported, std::uint32_t* enabled) = 0;
  virtual HRESULT SetInterfaceSafetyOptions(const Guid& riid, std::uint32_t mask, std::uint32_t enabled) = 0;
};

// Whether an interface's failures leave error information for the caller.
class ISupportErrorInfo : public IUnknown {
 public:
  static constexpr Guid iid = guid("DF0B3D60-548F-101B-8E65-00AA003A5F4F");
  virtual HRESULT InterfaceSupportsErrorInfo(const Guid& riid) = 0;
};

}  // namespace clavo::com
