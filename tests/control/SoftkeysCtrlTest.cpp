// The control object over a fake runtime: its interface's entries sit in the
// table's slots and forward to the runtime's members, properties fail while
// the container designs, the runtime is created once on first use and
// released with the control, failures carry error information under the
// control's ProgID, and the extent, persisted stream and storage, drawing,
// class information, safety options and class object behave as containers
// expect.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FakeRuntime.h"
#include "clavo/com/MemoryStream.h"
#include "clavo/control/IqnSoftkeysCtrl.h"
#include "clavo/control/SoftkeysCtrl.h"
#include "clavo/platform/RecordingCanvas.h"

namespace clavo::control::testing {
namespace {

using namespace com;

// How the site answers the ambient UserMode property: true (User), false (Design), with no
// IDispatch at all (None), or with an integer instead of a Boolean (NotBoolean).
enum class Ambient { User, Design, None, NotBoolean };

// A client site whose IDispatch answers only the ambient UserMode property, with the Variant it
// was built with. Name lookup and type information are refused, so the control can reach the
// ambient only by its fixed DISPID.
class Site final : public ComObject<IOleClientSite, IDispatch> {
 public:
  explicit Site(Variant userMode) : userMode_(std::move(userMode)) {}
  HRESULT GetTypeInfoCount(std::uint32_t*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const Guid&, const char16_t* const*, std::uint32_t, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID member, const Guid&, LCID, std::uint16_t, DispParams*, Variant* result, ExcepInfo*,
                 std::uint32_t*) override {
    // Any other ambient property is reported as not found.
    if (member != DISPID_AMBIENT_USERMODE) return DISP_E_MEMBERNOTFOUND;
    *result = userMode_;
    return S_OK;
  }

 private:
  Variant userMode_;
};
// A site without IDispatch, so the control finds no ambient properties at all.
class PlainSite final : public ComObject<IOleClientSite> {};

// Gives the little-endian bytes of a 32-bit value, as the persisted stream stores them: le32(1000)
// gives E8 03 00 00.
std::string le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char(v >> (8 * i));
  return s;
}

class SoftkeysCtrlTest : public ::testing::Test {
 protected:
  // A control on a site with the given ambient properties; each creation of
  // the runtime answers `creation` and makes a new fake.
  ComPtr<IqnSoftkeysCtrl> makeCtrl(Ambient ambient = Ambient::User) {
    // The first callback is the control's connector. Each call counts a creation and, when
    // `creation` is not S_OK, returns it without making a fake. Otherwise it hands over a new
    // FakeRuntime that sets `released` when destroyed. The second callback gives the ProgID that
    // the control uses as the source of its error information.
    ComPtr<IClassFactory> factory = CreateCtrlClassFactory(
        [this](std::unique_ptr<RuntimeLink>* out) {
          ++creations;
          if (creation != S_OK) return creation;
          auto fake = std::make_unique<FakeRuntime>(&released);
          // Only a borrowed pointer stays here, since the control owns the fake. A later creation
          // repoints it at the newer fake.
          runtime = fake.get();
          *out = std::move(fake);
          return S_OK;
        },
        [] { return std::u16string(u"Clavo.qnSoftkeysCtrl.1"); });
    ComPtr<IqnSoftkeysCtrl> ctrl;
    EXPECT_EQ(factory->CreateInstance(nullptr, IqnSoftkeysCtrl::iid, reinterpret_cast<void**>(ctrl.put())), S_OK);
    ComPtr<IOleClientSite> site;
    switch (ambient) {
      case Ambient::User: site = makeCom<Site>(Variant(true)); break;
      case Ambient::Design: site = makeCom<Site>(Variant(false)); break;
      case Ambient::NotBoolean: site = makeCom<Site>(Variant(std::int32_t(0))); break;
      case Ambient::None: site = makeCom<PlainSite>(); break;
    }
    // The site is set after creation, so the control learns its ambient mode only through
    // SetClientSite.
    ctrl.as<IOleObject>()->SetClientSite(site.get());
    return ctrl;
  }

  struct Error {
    Guid id;
    std::u16string source, description;
  };
  // Copies the thread's current error object into plain fields, or gives nullopt when GetErrorInfo
  // does not answer S_OK.
  static std::optional<Error> takeError() {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK) return std::nullopt;
    Error e;
    info->GetGUID(&e.id);
    info->GetSource(&e.source);
    info->GetDescription(&e.description);
    return e;
  }

  // The result that every creation returns. The connector reads it on each call, so changing it
  // also affects later creations by controls already made.
  HRESULT creation = S_OK;
  // Counts connector calls, which shows whether the runtime was created once, created again after
  // a failure, or never created.
  int creations = 0;
  bool released = false;
  FakeRuntime* runtime = nullptr;
};

// The slot of a virtual member function in its class's table (Itanium ABI:
// one plus the byte offset).
template <class F>
int slotOf(F f) {
  std::ptrdiff_t bits[2];
  // The assert holds the member pointer's representation to the two words read below.
  static_assert(sizeof(f) == sizeof(bits));
  std::memcpy(bits, &f, sizeof bits);
  // With 8-byte pointers, the member in slot 7 is stored as 57, and (57 - 1) / 8 gives 7.
  return int((bits[0] - 1) / std::ptrdiff_t(sizeof(void*)));
}

TEST_F(SoftkeysCtrlTest, EntriesSitInTheirSlotsAndForwardToTheirRuntimeMembers) {
// Every entry's member must sit at the table slot numbered by that entry, so the member order of
// IqnSoftkeysCtrl matches the entry table.
#define CLAVO_CHECK_SLOT(entry, dispid, kind, member, shape, runtimeEntry) \
  EXPECT_EQ(slotOf(&IqnSoftkeysCtrl::CLAVO_CTRL_NAME(kind, member)), entry) << #member;
  CLAVO_IQNSOFTKEYSCTRL_ENTRIES(CLAVO_CHECK_SLOT)
#undef CLAVO_CHECK_SLOT
  EXPECT_EQ(std::size(kCtrlEntries), 31u);

  // Through IDispatch by name, as containers' scripts call: each put reaches
  // the runtime's member of that name and each get reads it back.
  ComPtr<IqnSoftkeysCtrl> ctrl = makeCtrl();
  // Starting the runtime before the loop makes `runtime` point at a fake, which the get cases
  // write into before their first call.
  ASSERT_EQ(ctrl->SetToTop(), S_OK);
  // Each Long put takes the next number (101, 102, ...), so a value left over from an earlier
  // entry cannot pass the check.
  int value = 100;
  for (const CtrlEntry& e : kCtrlEntries) {
    const std::u16string name(e.member);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    DISPID id = 0;
    // Looking up each member by name must give that entry's own DISPID.
    ASSERT_EQ(getIdOfName(ctrl.get(), name, &id), S_OK);
    EXPECT_EQ(id, e.dispid);
    Variant result;
    switch (e.shape) {
      case EntryShape::Long:
      case EntryShape::Str: {
        const Variant arg = e.shape == EntryShape::Long ? Variant(std::int32_t(++value)) : Variant(u"Page 2");
        // Put entries go through as property puts, and the other entries of these shapes go
        // through as one-argument methods.
        const std::uint16_t flags = e.kind == EntryKind::Put ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD;
        ASSERT_EQ(invokeMember(ctrl.get(), id, flags, {arg}, nullptr), S_OK);
        // Builds the key the fake records under, "<Kind> <Member>", such as "Put Left".
        const std::string call = std::string(e.kind == EntryKind::Put ? "Put " : "Method ") + std::string(name.begin(), name.end());
        ASSERT_EQ(runtime->arguments[call].size(), 1u);
        EXPECT_TRUE(runtime->arguments[call][0].sameAs(arg));
        break;
      }
      case EntryShape::OutLong:
      case EntryShape::OutStr:
        // Seeds the fake's stored value, so the get must return that value through the control.
        runtime->values[std::string(name.begin(), name.end())] =
            e.shape == EntryShape::OutLong ? Variant(std::int32_t(-7)) : Variant(u"Main");
        ASSERT_EQ(invokeMember(ctrl.get(), id, DISPATCH_PROPERTYGET, {}, &result), S_OK);
        EXPECT_TRUE(result.sameAs(runtime->values[std::string(name.begin(), name.end())]));
        break;
      case EntryShape::None:
        ASSERT_EQ(invokeMember(ctrl.get(), id, DISPATCH_METHOD, {}, nullptr), S_OK);
        EXPECT_EQ(runtime->calls.back(), "Method " + std::string(name.begin(), name.end()));
        break;
      // The two-argument shape is checked against the call recorded for SetIndicator.
      case EntryShape::LongLong:
        ASSERT_EQ(invokeMember(ctrl.get(), id, DISPATCH_METHOD, {Variant(std::int32_t(-1)), Variant(std::int32_t(1))}, nullptr), S_OK);
        ASSERT_EQ(runtime->arguments["Method SetIndicator"].size(), 2u);
        EXPECT_EQ(runtime->arguments["Method SetIndicator"][0].i4(), -1);
        EXPECT_EQ(runtime->arguments["Method SetIndicator"][1].i4(), 1);
        break;
    }
  }
  // All 31 calls reached a single runtime.
  EXPECT_EQ(creations, 1);
}

TEST_F(SoftkeysCtrlTest, SetIndicatorTakesItsArgumentsByTheirTypeLibraryNames) {
  ComPtr<IqnSoftkeysCtrl> ctrl = makeCtrl();
  // Name lookup ignores the member's case and also maps parameter names to their DISPIDs.
  const char16_t* names[] = {u"setindicator", u"State", u"IndixatorNo"};
  DISPID ids[3];
  ASSERT_EQ(ctrl->GetIDsOfNames(GUID_NULL, names, 3, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 18);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
  Variant args[] = {Variant(std::int32_t(1)), Variant(std::int32_t(-2))};  // State, IndixatorNo
  // The named DISPIDs, not the array order, decide where each argument goes. args[0] is named 1
  // (State) and args[1] is named 0 (IndixatorNo), so the runtime receives -2 first and 1 second.
  DISPID named[] = {1, 0};
  DispParams p{args, named, 2, 2};
  ASSERT_EQ(ctrl->Invoke(ids[0], GUID_NULL, 0, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(runtime->arguments["Method SetIndicator"][0].i4(), -2);
  EXPECT_EQ(runtime->arguments["Method SetIndicator"][1].i4(), 1);
}

TEST_F(SoftkeysCtrlTest, PropertiesFailWhileTheContainerDesignsAndMethodsStartTheRuntime) {
  // In design mode both gets and puts fail with the same code. They leave the out value as it was,
  // start no runtime and set no error object, while the method Show still runs.
  ComPtr<IqnSoftkeysCtrl> ctrl = makeCtrl(Ambient::Design);
  std::int32_t v = 5;
  EXPECT_EQ(ctrl->get_Position(&v), CTL_E_GETNOTSUPPORTED);
  EXPECT_EQ(ctrl->put_Left(10), CTL_E_GETNOTSUPPORTED);
  // Pins the numeric value of the code, so a change to the constant shows up here.
  EXPECT_EQ(uint32_t(CTL_E_GETNOTSUPPORTED), 0x800A018Au);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(creations, 0);
  EXPECT_EQ(takeError(), std::nullopt);
  EXPECT_EQ(ctrl->Show(), S_OK);
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(runtime->calls, std::vector<std::string>{"Method Show"});

  // Without ambient properties, or with a UserMode that is no Boolean, the
  // control acts as in user mode.
  for (Ambient ambient : {Ambient::None, Ambient::NotBoolean}) {
    // Each makeCtrl makes a new control with a new fake, so `runtime->calls` holds only this
    // control's call.
    ComPtr<IqnSoftkeysCtrl> other = makeCtrl(ambient);
    EXPECT_EQ(other->put_Left(10), S_OK);
    EXPECT_EQ(runtime->calls, std::vector<std::string>{"Put Left"});
  }
  // One creation for the design-mode Show, plus one for each of the two user-mode controls.
  EXPECT_EQ(creations, 3);
}

TEST_F(SoftkeysCtrlTest, TheRuntimeIsKeptUntilTheControlGoes) {
  ComPtr<IqnSoftkeysCtrl> ctrl = makeCtrl();
  // The put stores -1 in the fake, and the get reads it back from there.
  ASSERT_EQ(ctrl->put_Wait(-1), S_OK);
  std::int32_t wait = 0;
  ASSERT_EQ(ctrl->get_Wait(&wait), S_OK);
  EXPECT_EQ(wait, -1);
  EXPECT_EQ(creations, 1);
  EXPECT_FALSE(released);
  EXPECT_EQ(ctrl->get_Wait(nullptr), E_POINTER);
  // Dropping the last reference destroys the control, whose fake then sets `released`.
  ctrl.reset();
  EXPECT_TRUE(released);
}

TEST_F(SoftkeysCtrlTest, ACreationThatFailsIsReportedAsUnknownErrorAndTriedAgain) {
  // A failing creation's code comes back from the member call. Its error information comes from
  // the control itself: its ProgID as source, "Unknown Error" as description and GUID_NULL as id.
  creation = REGDB_E_CLASSNOTREG;
  ComPtr<IqnSoftkeysCtrl> ctrl = makeCtrl();
  EXPECT_EQ(ctrl->Show(), REGDB_E_CLASSNOTREG);
  std::optional<Error> e = takeError();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->source, u"Clavo.qnSoftkeysCtrl.1");
  EXPECT_EQ(e->description, u"Unknown Error");
  EXPECT_EQ(e->id, GUID_NULL);
  EXPECT_EQ(ctrl->Show(), REGDB_E_CLASSNOTREG);
  // Two Shows make two attempts, because a REGDB_E_CLASSNOTREG result is not remembered.
  EXPECT_EQ(creations, 2);

  // An object without the runtime's interface: created, but every member
  // answers E_POINTER.
  creation = E_NOINTERFACE;
  ComPtr<IqnSoftkeysCtrl> empty = makeCtrl();
  EXPECT_EQ(empty->Hide(), E_POINTER);
  EXPECT_EQ(empty->Hide(), E_POINTER);
  // Both Hide calls together make only one creation, unlike the case above, which tried again on
  // each call.
  EXPECT_EQ(creations, 3);
  EXPECT_EQ(takeError()->description, u"Unknown Error");
}

TEST_F(SoftkeysCtrlTest, RuntimeFailuresReachTheContainerUnderTheControlsProgId) {
  ComPtr<IqnSoftkeysCtrl> ctrl = makeCtrl();
  ASSERT_EQ(ctrl->Show(), S_OK);
  // Failures are keyed by the fake's call string. An empty description makes the fake return the
  // code without setting any error object.
  runtime->failures["Method LoadKeyboard"] = {E_UNEXPECTED, u"Invalid file format"};
  runtime->failures["Get Blend"] = {E_FAIL, u""};

  EXPECT_EQ(ctrl->LoadKeyboard(u"/nowhere.clavo"), E_UNEXPECTED);
  std::optional<Error> e = takeError();
  ASSERT_TRUE(e);
  // The fake raised its error under its own source, but the control reports it under its ProgID
  // while keeping the description and the runtime's IID.
  EXPECT_EQ(e->source, u"Clavo.qnSoftkeysCtrl.1");
  EXPECT_EQ(e->description, u"Invalid file format");
  EXPECT_EQ(e->id, FakeRuntime::kRuntimeIid);

  std::int32_t blend = 9;
  EXPECT_EQ(ctrl->get_Blend(&blend), E_FAIL);
  // The fake returns before writing the out value, so blend still holds 9.
  EXPECT_EQ(blend, 9);
  // When the runtime sets no error object, the control supplies "Unknown Error".
  EXPECT_EQ(takeError()->description, u"Unknown Error");

  // Through IDispatch the failure comes back as an exception.
  DISPID id = 0;
  ASSERT_EQ(getIdOfName(ctrl.get(), u"LoadKeyboard", &id), S_OK);
  ExcepInfo info;
  // The LoadKeyboard failure entry is still in the map, so this call fails the same way.
  EXPECT_EQ(invokeMember(ctrl.get(), id, DISPATCH_METHOD, {Variant(u"x")}, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_UNEXPECTED);
  EXPECT_EQ(info.bstrSource, u"Clavo.qnSoftkeysCtrl.1");
  EXPECT_EQ(info.bstrDescription, u"Invalid file format");
  // The control claims error information for its own interface only.
  ComPtr<ISupportErrorInfo> support = ctrl.as<ISupportErrorInfo>();
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IqnSoftkeysCtrl::iid), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);
}

TEST_F(SoftkeysCtrlTest, OnlyTheNaturalExtentIsAccepted) {
  ComPtr<IOleObject> ole = makeCtrl().as<IOleObject>();
  // Only an extent equal to NaturalSize is accepted; twice that size fails, and the aspect and the
  // pointer are checked as well.
  const SizeL natural = NaturalSize();
  EXPECT_EQ(natural, (SizeL{847, 847}));
  const SizeL twice{2 * natural.cx, 2 * natural.cy};
  EXPECT_EQ(ole->SetExtent(DVASPECT_CONTENT, &twice), E_FAIL);
  EXPECT_EQ(ole->SetExtent(DVASPECT_CONTENT, &natural), S_OK);
  EXPECT_EQ(ole->SetExtent(4, &natural), DV_E_DVASPECT);
  EXPECT_EQ(ole->SetExtent(DVASPECT_CONTENT, nullptr), E_POINTER);
  SizeL got;
  ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &got), S_OK);
  EXPECT_EQ(got, natural);
}

TEST_F(SoftkeysCtrlTest, ThePersistedStreamRoundTripsAndRefusesLaterOrShortStreams) {
  ComPtr<IqnSoftkeysCtrl> ctrl = makeCtrl();
  ComPtr<IPersistStreamInit> persist = ctrl.as<IPersistStreamInit>();
  ComPtr<IOleObject> ole = ctrl.as<IOleObject>();
  // The stream holds three little-endian 32-bit words: a first word the control accepts, then the
  // width and height of the extent, as the GetExtent checks below show.
  const std::string stored = le32(0x700) + le32(1000) + le32(500);
  ASSERT_EQ(persist->Load(makeCom<MemoryStream>(stored).get()), S_OK);
  ComPtr<MemoryStream> saved = makeCom<MemoryStream>();
  // Saving writes back exactly the twelve bytes that were loaded.
  ASSERT_EQ(persist->Save(saved.get(), true), S_OK);
  EXPECT_EQ(saved->bytes(), stored);

  // One stream has a first word of 0x701 and the other is only eight bytes long. Both fail and
  // leave the extent at 1000 by 500 from the good load.
  for (const std::string& bad : {le32(0x701) + le32(1) + le32(2), le32(0x700) + le32(1)}) {
    EXPECT_EQ(persist->Load(makeCom<MemoryStream>(bad).get()), E_FAIL);
    SizeL extent;
    ole->GetExtent(DVASPECT_CONTENT, &extent);
    EXPECT_EQ(extent, (SizeL{1000, 500}));
  }
  Guid clsid;
  ASSERT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_qnSoftkeysControl);
  ASSERT_TRUE(ctrl.as<IPersist>());
  // The container sizes its buffer by the control's answer, and never needs
  // to save a control it only placed.
  std::uint64_t most = 0;
  // GetSizeMax reports 12, the size of the stream just saved.
  ASSERT_EQ(persist->GetSizeMax(&most), S_OK);
  EXPECT_EQ(most, stored.size());
  EXPECT_EQ(persist->GetSizeMax(nullptr), E_POINTER);
  // IsDirty answers S_FALSE even after a Load and a Save.
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

TEST_F(SoftkeysCtrlTest, TheContainersSiteIsHandedBack) {
  ComPtr<IqnSoftkeysCtrl> ctrl = makeCtrl();
  ComPtr<IOleObject> ole = ctrl.as<IOleObject>();
  ComPtr<IOleClientSite> site = makeCom<PlainSite>();
  ASSERT_EQ(ole->SetClientSite(site.get()), S_OK);
  ComPtr<IOleClientSite> back;
  ASSERT_EQ(ole->GetClientSite(back.put()), S_OK);
  EXPECT_EQ(back.get(), site.get());
  EXPECT_EQ(ole->GetClientSite(nullptr), E_POINTER);
  // After the site is cleared, GetClientSite succeeds and hands back a null pointer rather than
  // failing.
  ASSERT_EQ(ole->SetClientSite(nullptr), S_OK);
  ASSERT_EQ(ole->GetClientSite(back.put()), S_OK);
  EXPECT_EQ(back.get(), nullptr);
}

TEST_F(SoftkeysCtrlTest, AStorageKeepsTheStreamAsItsContents) {
  // A per-process folder, emptied first, holds the storage, and it is removed again at the end.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("clavo-ctrl-storage-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ComPtr<IqnSoftkeysCtrl> ctrl = makeCtrl();
  ComPtr<IPersistStorage> persist = ctrl.as<IPersistStorage>();
  ASSERT_TRUE(persist);
  const std::string stored = le32(0x700) + le32(2646) + le32(1588);
  // The extent is set through the stream interface, so the Save below must write what the stream
  // form holds.
  ASSERT_EQ(ctrl.as<IPersistStreamInit>()->Load(makeCom<MemoryStream>(stored).get()), S_OK);
  ComPtr<IStorage> storage = makeFolderStorage(dir.string());
  ASSERT_EQ(persist->Save(storage.get(), false), S_OK);
  // The folder storage keeps the stream as a file named "Contents", which exists once Commit has
  // run.
  ASSERT_EQ(storage->Commit(), S_OK);
  std::ifstream contents(dir / "Contents", std::ios::binary);
  std::stringstream bytes;
  bytes << contents.rdbuf();
  EXPECT_EQ(bytes.str(), stored);

  // Another control takes it back; a storage without the stream, or with a
  // later one, leaves the extent as it was.
  ComPtr<IqnSoftkeysCtrl> other = makeCtrl();
  ComPtr<IPersistStorage> loading = other.as<IPersistStorage>();
  // A fresh storage over the same folder reads that file back into a second control.
  ASSERT_EQ(loading->Load(makeFolderStorage(dir.string()).get()), S_OK);
  SizeL extent;
  other.as<IOleObject>()->GetExtent(DVASPECT_CONTENT, &extent);
  EXPECT_EQ(extent, (SizeL{2646, 1588}));
  std::filesystem::create_directories(dir / "later");
  // A first word of 0x701 is refused here, as in the stream test.
  std::ofstream(dir / "later" / "Contents", std::ios::binary) << le32(0x701) + le32(1) + le32(2);
  EXPECT_EQ(loading->Load(makeFolderStorage((dir / "later").string()).get()), E_FAIL);
  // A folder that was never created has no Contents stream.
  EXPECT_EQ(loading->Load(makeFolderStorage((dir / "none").string()).get()), STG_E_FILENOTFOUND);
  EXPECT_EQ(loading->Load(nullptr), E_POINTER);
  // After all three failed loads, the extent is still the one loaded from the folder.
  other.as<IOleObject>()->GetExtent(DVASPECT_CONTENT, &extent);
  EXPECT_EQ(extent, (SizeL{2646, 1588}));
  // The control holds no storage open: letting go of it is always fine.
  EXPECT_EQ(loading->HandsOffStorage(), S_OK);
  EXPECT_EQ(loading->SaveCompleted(nullptr), S_OK);
  std::filesystem::remove_all(dir);
}

TEST_F(SoftkeysCtrlTest, WhileTheContainerDesignsItDrawsItsPlaceholderAndAtRunTimeNothing) {
  const Rect bounds{10, 20, 110, 80};
  // Each case lists the canvas calls expected for one ambient mode, and an empty list means Draw
  // records nothing.
  struct Case {
    Ambient ambient;
    std::vector<std::string> calls;
  } cases[] = {
      {Ambient::Design,
       {"clip(10,20,110,80)", "rectangle(10,20,110,80) " + RecordingCanvas::describe(Pen{}) + " " +
                                  RecordingCanvas::describe(Brush::solid(colors::clWhite)),
        "stretchDraw(10,20,42,52) bitmap 32x32 SRCCOPY transparent", "clip none"}},
      {Ambient::User, {}},
      {Ambient::None, {}},
  };
  // In design mode the drawing is clipped to the bounds, the bounds are filled white, and a 32 by
  // 32 bitmap is drawn at the top-left corner (10,20 to 42,52) before the clip is removed.
  for (const Case& c : cases) {
    ComPtr<IViewObject> view = makeCtrl(c.ambient).as<IViewObject>();
    ASSERT_TRUE(view);
    RecordingCanvas canvas;
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, &canvas, &bounds), S_OK);
    EXPECT_EQ(canvas.calls(), c.calls);
    // Aspect 2 is refused, and a null canvas gives E_INVALIDARG, in every mode.
    EXPECT_EQ(view->Draw(2, &canvas, &bounds), DV_E_DVASPECT);
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, nullptr, &bounds), E_INVALIDARG);
  }
  // The runtime plays no part in it.
  EXPECT_EQ(creations, 0);
}

TEST_F(SoftkeysCtrlTest, ItsClassInformationNamesItsInterfaceAndNoEvents) {
  ComPtr<IProvideClassInfo2> provider = makeCtrl().as<IProvideClassInfo2>();
  ASSERT_TRUE(provider);
  ASSERT_TRUE(provider.as<IProvideClassInfo>());
  ComPtr<ITypeInfo> info;
  // The class information describes a coclass named qnSoftkeysControl that implements exactly one
  // interface, IqnSoftkeysCtrl, so index 1 is out of range.
  ASSERT_EQ(provider->GetClassInfo(info.put()), S_OK);
  std::u16string name;
  TypeAttr attr;
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name), S_OK);
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(name, u"qnSoftkeysControl");
  EXPECT_EQ(attr.guid, CLSID_qnSoftkeysControl);
  EXPECT_EQ(attr.kind, TypeKind::CoClass);
  ASSERT_EQ(attr.implTypes, 1);
  ComPtr<ITypeInfo> implemented;
  ImplTypeFlags flags;
  ASSERT_EQ(info->GetImplType(0, implemented.put(), &flags), S_OK);
  EXPECT_EQ(flags, (ImplTypeFlags{true, false}));
  implemented->GetDocumentation(MEMBERID_NIL, &name);
  implemented->GetTypeAttr(&attr);
  EXPECT_EQ(name, u"IqnSoftkeysCtrl");
  EXPECT_EQ(attr.guid, IID_IqnSoftkeysCtrl);
  EXPECT_EQ(info->GetImplType(1, implemented.put(), &flags), TYPE_E_ELEMENTNOTFOUND);

  // Seeding the out value with a non-null GUID shows that GetGUID clears it even while failing,
  // since the control has no event interface.
  Guid events = IID_IqnSoftkeysCtrl;
  EXPECT_EQ(provider->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), E_FAIL);
  EXPECT_EQ(events, GUID_NULL);
  EXPECT_EQ(provider->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr), E_POINTER);
}

TEST_F(SoftkeysCtrlTest, SafetyOptionsChangeOnlyUnderTheirMask) {
  ComPtr<IObjectSafety> safety = makeCtrl().as<IObjectSafety>();
  // Both outs start at 9, so the checks show that both get written.
  std::uint32_t supported = 9, enabled = 9;
  ASSERT_EQ(safety->GetInterfaceSafetyOptions(IDispatch::iid, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, 3u);
  EXPECT_EQ(enabled, 0u);
  // Mask 4 lies outside the supported bits 3, so the call fails.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IDispatch::iid, 4, 4), E_FAIL);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IDispatch::iid, 3, 1), S_OK);
  safety->GetInterfaceSafetyOptions(IDispatch::iid, &supported, &enabled);
  EXPECT_EQ(enabled, 1u);
  // Only bits under the mask change, so enabled becomes (1 & ~2) | (3 & 2) = 1 | 2 = 3.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IDispatch::iid, 2, 3), S_OK);
  safety->GetInterfaceSafetyOptions(IDispatch::iid, &supported, &enabled);
  EXPECT_EQ(enabled, 3u);

  const Guid unknown = guid("12345678-1234-1234-1234-123456789ABC");
  // An interface the control does not have is refused, and the get zeroes both outs before
  // returning.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(unknown, 1, 1), E_NOINTERFACE);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(unknown, &supported, &enabled), E_NOINTERFACE);
  EXPECT_EQ(supported, 0u);
  EXPECT_EQ(enabled, 0u);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IDispatch::iid, nullptr, &enabled), E_POINTER);
}

TEST_F(SoftkeysCtrlTest, TheClassObjectMakesUnaggregatedControlsAndCountsLocks) {
  // Both callbacks are null, so the control has no connector and no ProgID callback.
  ComPtr<IClassFactory> factory = CreateCtrlClassFactory(nullptr, nullptr);
  const long before = ModuleLockCount();
  ComPtr<IUnknown> outer = makeCom<PlainSite>();
  // out starts out pointing at itself, so the check can see that the refused call writes nullptr.
  void* out = &out;
  EXPECT_EQ(factory->CreateInstance(outer.get(), IUnknown::iid, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  {
    ComPtr<IqnSoftkeysCtrl> ctrl;
    ASSERT_EQ(factory->CreateInstance(nullptr, IqnSoftkeysCtrl::iid, reinterpret_cast<void**>(ctrl.put())), S_OK);
    // Each live control holds one module lock, which it gives back when it goes at the end of the
    // block.
    EXPECT_EQ(ModuleLockCount(), before + 1);
    // No connector: the runtime is not registered.
    EXPECT_EQ(ctrl->Show(), REGDB_E_CLASSNOTREG);
  }
  EXPECT_EQ(ModuleLockCount(), before);
  // LockServer adds and removes a lock of its own on the same count.
  factory->LockServer(true);
  EXPECT_EQ(ModuleLockCount(), before + 1);
  factory->LockServer(false);
  EXPECT_EQ(ModuleLockCount(), before);
}

}  // namespace
}  // namespace clavo::control::testing
