/*
 * Implements an in-process control object and its class factory. Each IqnSoftkeysCtrl member,
 * generated from one entry list, refuses null out-arguments and hands the call to a RuntimeLink
 * that is created on first use through the injected connector. Failures, whether in creating the
 * link or from the runtime's call, are turned into error information whose source is the injected
 * ProgID. Beside that, the control answers its container: a natural extent, a design-time drawing,
 * safety options, and a small record holding a marker and the extent, read and written through a
 * stream or through a storage's "Contents" stream. Every live control and every server lock counts
 * in one module-wide counter.
 */
#include "clavo/control/SoftkeysCtrl.h"

#include <atomic>

#include "CtrlDispatch.h"
#include "clavo/com/ErrorInfo.h"
#include "clavo/com/Persist.h"
#include "clavo/control/CtrlIcon.h"
#include "clavo/control/IqnSoftkeysCtrl.h"

namespace clavo::control {

using namespace com;

namespace {

// Raised by each control's constructor and by LockServer(true), lowered by each destructor and by
// LockServer(false); ModuleLockCount reports it.
std::atomic<long> moduleLocks{0};

// A null out-argument of a get is refused before anything happens.
template <class T>
bool present(const T&) {
  // Arguments that are not pointers always count as present.
  return true;
}
template <class T>
bool present(T* p) {
  // For pointer arguments, partial ordering picks this overload over the const T& one.
  return p != nullptr;
}
template <class... A>
bool outPresent(const A&... a) {
  // The fold is true when no argument is null, and also when there are no arguments at all.
  return (present(a) && ...);
}

// The byte order is fixed regardless of the host: the bytes 01 00 00 00 give 1.
std::uint32_t readLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void writeLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// The description of the control's class: it implements IqnSoftkeysCtrl
// and fires no events.
ComPtr<ITypeInfo> classInfo() {
  // A function-local static is built once, on the first call, and then shared by every
  // GetClassInfo.
  static const ComPtr<ITypeInfo> info = makeTypeInfo(
      {std::u16string(kClassName),
       CLSID_qnSoftkeysControl,
       TypeKind::CoClass,
       {{makeTypeInfo({std::u16string(kInterfaceName), IID_IqnSoftkeysCtrl, TypeKind::Dispatch, {}}), {true, false}}}});
  return info;
}

// The stream of a storage the control keeps its data in.
constexpr std::u16string_view kContentsStream = u"Contents";

class SoftkeysCtrl final
    : public ComObject<IqnSoftkeysCtrl, ISupportErrorInfo, IObjectSafety, IOleObject, IViewObject, IPersistStreamInit,
                       IPersistStorage, IProvideClassInfo2> {
 public:
  // The extent starts at NaturalSize and changes only through Load.
  SoftkeysCtrl(RuntimeConnector connector, ProgIdSource progId)
      : connector_(std::move(connector)), progId_(std::move(progId)), extent_(NaturalSize()) {
    ++moduleLocks;
  }

  // --- IDispatch ---
  HRESULT GetTypeInfoCount(std::uint32_t* count) override {
    // Reporting zero type infos matches GetTypeInfo's E_NOTIMPL; the class description is offered
    // only through IProvideClassInfo2.
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t count, LCID, DISPID* ids) override {
    return CtrlIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(DISPID member, const Guid&, LCID, std::uint16_t flags, DispParams* params, Variant* result,
                 ExcepInfo* excepInfo, std::uint32_t* argErr) override {
    return InvokeCtrl(*this, member, flags, params, result, excepInfo, argErr);
  }

  // --- IqnSoftkeysCtrl: every entry forwards to the runtime ---
#define CLAVO_CTRL_FORWARD(entry, dispid, kind, member, shape, runtimeEntry)                           \
  HRESULT CLAVO_CTRL_NAME(kind, member)(CLAVO_CTRL_PARAMS_##shape) override {                          \
    if (!outPresent(CLAVO_CTRL_ARGS_##shape)) return E_POINTER;                                         \
    return forward(EntryKind::kind != EntryKind::Method,                                                \
                   [&](RuntimeLink& r) { return r.CLAVO_CTRL_NAME(kind, member)(CLAVO_CTRL_ARGS_##shape); }); \
  }
  // Expands once per interface entry into an override that returns E_POINTER when any pointer
  // argument is null and otherwise forwards; every kind other than Method counts as a property.
  CLAVO_IQNSOFTKEYSCTRL_ENTRIES(CLAVO_CTRL_FORWARD)
#undef CLAVO_CTRL_FORWARD

  // --- ISupportErrorInfo ---
  HRESULT InterfaceSupportsErrorInfo(const Guid& riid) override {
    // Only IqnSoftkeysCtrl's members leave error information, through report.
    return riid == IqnSoftkeysCtrl::iid ? S_OK : S_FALSE;
  }

  // --- IObjectSafety ---
  HRESULT GetInterfaceSafetyOptions(const Guid& riid, std::uint32_t* supported, std::uint32_t* enabled) override {
    if (!supported || !enabled) return E_POINTER;
    ComPtr<IUnknown> probe;
    // The interface is checked only for existence; an unknown one zeroes both masks and returns
    // QueryInterface's error.
    const HRESULT hr = QueryInterface(riid, reinterpret_cast<void**>(probe.put()));
    if (failed(hr)) {
      *supported = *enabled = 0;
      return hr;
    }
    *supported = kSupportedSafety;
    *enabled = safety_;
    return S_OK;
  }
  HRESULT SetInterfaceSafetyOptions(const Guid& riid, std::uint32_t mask, std::uint32_t enabled) override {
    ComPtr<IUnknown> probe;
    if (failed(QueryInterface(riid, reinterpret_cast<void**>(probe.put())))) return E_NOINTERFACE;
    // A mask with any unsupported bit fails without changing anything.
    if (mask & ~kSupportedSafety) return E_FAIL;
    // Bits outside the mask are kept. From 0, mask CALLER|DATA with enabled CALLER gives CALLER;
    // then mask DATA with enabled DATA gives CALLER|DATA. One setting serves all interfaces.
    safety_ = (enabled & mask) | (safety_ & ~mask);
    return S_OK;
  }

  // --- IOleObject ---
  HRESULT SetClientSite(IOleClientSite* site) override {
    // designMode reads ambient properties through this site; a null site makes the control count
    // as being in user mode.
    site_ = ComPtr<IOleClientSite>(site);
    return S_OK;
  }
  HRESULT GetClientSite(IOleClientSite** site) override {
    if (!site) return E_POINTER;
    *site = ComPtr<IOleClientSite>(site_).detach();
    return S_OK;
  }
  // The control sizes itself: only its natural size is accepted.
  HRESULT SetExtent(std::uint32_t aspect, const SizeL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    // extent_ is never changed here, so GetExtent can still report a loaded extent that differs
    // from the natural size.
    return *size == NaturalSize() ? S_OK : E_FAIL;
  }
  HRESULT GetExtent(std::uint32_t aspect, SizeL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    *size = extent_;
    return S_OK;
  }

  // --- IViewObject ---
  // While the container designs, a rectangle over the bounds and the
  // library's icon at their top-left corner; at run time the control is
  // invisible and draws nothing.
  HRESULT Draw(std::uint32_t aspect, Canvas* canvas, const Rect* bounds) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!canvas || !bounds) return E_INVALIDARG;
    // At run time, and when the container does not answer, nothing is drawn.
    if (!designMode()) return S_OK;
    const std::optional<Rect> clip = canvas->clipRect();
    canvas->setClipRect(clip ? clip->intersected(*bounds) : *bounds);
    canvas->setPen(Pen{});
    canvas->setBrush(Brush::solid(colors::clWhite));
    canvas->rectangle(*bounds);
    const Graphic& icon = CtrlIcon();
    canvas->stretchDraw({bounds->Left, bounds->Top, bounds->Left + icon.width(), bounds->Top + icon.height()}, icon);
    canvas->setClipRect(clip);
    return S_OK;
  }

  // --- IPersistStreamInit ---
  HRESULT GetClassID(Guid* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_qnSoftkeysControl;
    return S_OK;
  }
  // Nothing but Load changes the state, so there is never unsaved data.
  HRESULT IsDirty() override { return S_FALSE; }
  // The whole stream is read before anything changes: a short or later one
  // fails and leaves the extent as it was.
  HRESULT Load(IStream* stream) override {
    if (!stream) return E_POINTER;
    std::uint8_t bytes[kPersistSize];
    std::uint32_t got = 0;
    const HRESULT hr = stream->Read(bytes, kPersistSize, &got);
    if (failed(hr)) return hr;
    // A short read fails, and so does a marker above kPersistMarker. The marker is compared as
    // unsigned, so any marker up to the current one is accepted.
    if (got != kPersistSize || readLe32(bytes) > kPersistMarker) return E_FAIL;
    // Bytes 4–7 hold the width and bytes 8–11 the height, as little-endian values cast to signed:
    // FF FF FF FF gives -1.
    extent_ = SizeL{std::int32_t(readLe32(bytes + 4)), std::int32_t(readLe32(bytes + 8))};
    return S_OK;
  }
  HRESULT Save(IStream* stream, bool) override {
    if (!stream) return E_POINTER;
    std::uint8_t bytes[kPersistSize];
    // Save always writes the current marker, so whatever it writes passes the check in Load.
    writeLe32(bytes, kPersistMarker);
    writeLe32(bytes + 4, std::uint32_t(extent_.cx));
    writeLe32(bytes + 8, std::uint32_t(extent_.cy));
    std::uint32_t done = 0;
    const HRESULT hr = stream->Write(bytes, kPersistSize, &done);
    if (failed(hr)) return hr;
    // A partial write fails with E_FAIL; the clear-dirty flag is ignored.
    return done == kPersistSize ? S_OK : E_FAIL;
  }
  HRESULT GetSizeMax(std::uint64_t* size) override {
    if (!size) return E_POINTER;
    *size = kPersistSize;
    return S_OK;
  }
  // The extent stays at the natural size set by the constructor.
  HRESULT InitNew() override { return S_OK; }

  // --- IPersistStorage: the same data as the stream "Contents" ---
  HRESULT InitNew(IStorage* storage) override { return storage ? InitNew() : E_POINTER; }
  HRESULT Load(IStorage* storage) override {
    if (!storage) return E_POINTER;
    ComPtr<IStream> contents;
    const HRESULT hr = storage->OpenStream(kContentsStream, contents.put());
    // The storage form opens "Contents" and leaves the decoding to the stream Load, with the same
    // rules.
    return failed(hr) ? hr : Load(contents.get());
  }
  HRESULT Save(IStorage* storage, bool) override {
    if (!storage) return E_POINTER;
    ComPtr<IStream> contents;
    const HRESULT hr = storage->CreateStream(kContentsStream, contents.put());
    return failed(hr) ? hr : Save(contents.get(), true);
  }
  // No storage is kept between calls, so there is nothing to finish or release.
  HRESULT SaveCompleted(IStorage*) override { return S_OK; }
  HRESULT HandsOffStorage() override { return S_OK; }

  // --- IProvideClassInfo2 ---
  HRESULT GetClassInfo(ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = classInfo().detach();
    return S_OK;
  }
  // The control fires no events: it has no event interface to name.
  HRESULT GetGUID(std::uint32_t, Guid* guid) override {
    if (!guid) return E_POINTER;
    *guid = GUID_NULL;
    // Every index gets GUID_NULL and E_FAIL.
    return E_FAIL;
  }

 protected:
  ~SoftkeysCtrl() override {
    // The link is destroyed while the counter still includes this control.
    runtime_.reset();
    --moduleLocks;
  }

  // The casts pick a single inheritance path to IDispatch, IPersist and IProvideClassInfo, since
  // IPersist in particular is reachable through both persistence interfaces.
  HRESULT queryExtra(const Guid& riid, void** out) override {
    *out = nullptr;
    if (riid == IDispatch::iid)
      *out = static_cast<IDispatch*>(static_cast<IqnSoftkeysCtrl*>(this));
    else if (riid == IPersist::iid)
      *out = static_cast<IPersist*>(static_cast<IPersistStreamInit*>(this));
    else if (riid == IProvideClassInfo::iid)
      *out = static_cast<IProvideClassInfo*>(static_cast<IProvideClassInfo2*>(this));
    else
      return E_NOINTERFACE;
    // The pointer handed out carries its own reference.
    AddRef();
    return S_OK;
  }

 private:
  // These are the only bits SetInterfaceSafetyOptions accepts and GetInterfaceSafetyOptions
  // reports.
  static constexpr std::uint32_t kSupportedSafety =
      INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

  // The container is designing when it answers UserMode with false; no
  // answer, or one that is no Boolean, counts as user mode.
  bool designMode() const {
    ComPtr<IDispatch> ambient = site_.as<IDispatch>();
    if (!ambient) return false;
    DispParams none;
    Variant userMode;
    if (failed(ambient->Invoke(DISPID_AMBIENT_USERMODE, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                               &userMode, nullptr, nullptr)))
      return false;
    // Only a VT_BOOL holding VARIANT_FALSE counts as design mode.
    return userMode.vt() == VT_BOOL && userMode.boolVal() == VARIANT_FALSE;
  }

  // Creates the runtime's object once; a failed creation is tried again by
  // the next member.
  HRESULT EnsureRuntime() {
    // runtimeCreated_ is set only after success or E_NOINTERFACE. Any other failure leaves it
    // false, so the next member retries, and a missing connector gives REGDB_E_CLASSNOTREG each
    // time.
    if (runtimeCreated_) return S_OK;
    std::unique_ptr<RuntimeLink> link;
    const HRESULT hr = connector_ ? connector_(&link) : REGDB_E_CLASSNOTREG;
    if (failed(hr) && hr != E_NOINTERFACE) return hr;
    // E_NOINTERFACE is final: runtime_ stays null, and every later forward reports E_POINTER
    // without retrying.
    runtime_ = hr == E_NOINTERFACE ? nullptr : std::move(link);
    runtimeCreated_ = true;
    return S_OK;
  }

  template <class Call>
  HRESULT forward(bool property, Call&& call) {
    // In design mode a property entry is refused before any runtime is created.
    if (property && designMode()) return CTL_E_GETNOTSUPPORTED;
    HRESULT hr = EnsureRuntime();
    if (failed(hr)) return report(hr, nullptr);
    if (!runtime_) return report(E_POINTER, nullptr);
    // The thread's error information is cleared first, so a stale one is not taken as the
    // runtime's cause.
    SetErrorInfo(0, nullptr);
    hr = call(*runtime_);
    if (failed(hr)) {
      ComPtr<IErrorInfo> cause;
      GetErrorInfo(0, cause.put());
      return report(hr, cause.get());
    }
    // Any success code from the runtime, S_FALSE included, becomes S_OK.
    return S_OK;
  }

  // Leaves error information for the container under the control's ProgID:
  // the runtime's GUID and message when it gave them.
  HRESULT report(HRESULT hr, IErrorInfo* cause) {
    // A cause that is absent or gives no description produces "Unknown Error" with GUID_NULL. The
    // source is progId_() when it is set, otherwise empty, and hr is returned unchanged so callers
    // can return it directly.
    Guid id = GUID_NULL;
    std::u16string description;
    if (cause) {
      cause->GetGUID(&id);
      cause->GetDescription(&description);
    }
    if (description.empty()) description = u"Unknown Error";
    SetErrorInfo(0, createErrorInfo(progId_ ? progId_() : std::u16string(), std::move(description), id).get());
    return hr;
  }

  RuntimeConnector connector_;
  ProgIdSource progId_;
  std::unique_ptr<RuntimeLink> runtime_;
  bool runtimeCreated_ = false;
  ComPtr<IOleClientSite> site_;
  SizeL extent_;
  std::uint32_t safety_ = 0;
};

// Hands each control it creates copies of the same connector and ProgID source.
class CtrlClassFactory final : public ComObject<IClassFactory> {
 public:
  CtrlClassFactory(RuntimeConnector connector, ProgIdSource progId)
      : connector_(std::move(connector)), progId_(std::move(progId)) {}

  HRESULT CreateInstance(IUnknown* outer, const Guid& riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    ComPtr<IqnSoftkeysCtrl> ctrl = makeCom<SoftkeysCtrl>(connector_, progId_);
    // The result is QueryInterface's; *out was already nulled above, so a refused interface leaves
    // it null.
    return ctrl->QueryInterface(riid, out);
  }
  HRESULT LockServer(bool lock) override {
    // Server locks share the counter with live controls.
    lock ? ++moduleLocks : --moduleLocks;
    return S_OK;
  }

 private:
  RuntimeConnector connector_;
  ProgIdSource progId_;
};

}  // namespace

// (2540·32 + 48) / 96 = 81328 / 96 = 847 in both dimensions; adding 48, half of 96, rounds to the
// nearest value.
SizeL NaturalSize() {
  // MulDiv(2540, 32, 96), rounded.
  constexpr std::int32_t himetric = (2540 * 32 + 48) / 96;
  return {himetric, himetric};
}

ComPtr<IClassFactory> CreateCtrlClassFactory(RuntimeConnector connector, ProgIdSource progId) {
  return makeCom<CtrlClassFactory>(std::move(connector), std::move(progId));
}

long ModuleLockCount() { return moduleLocks; }

}  // namespace clavo::control
