/*
 * Tests the COM layer's object model: ComObject's reference counting and QueryInterface, the
 * Dispatch helpers that call IDispatch, the snapshot enumerator and named type info, the HRESULT
 * constants, Guid text parsing and the per-thread error info. Recorder is a test double that
 * implements IDispatch and IGreeter. It counts its instances in liveObjects and stores what its
 * Invoke last received, so tests can inspect how invokeMember packed the call. Each TEST stands
 * alone; liveObjects is the only shared state, and it must be back at zero once every pointer to a
 * Recorder is released.
 */
#include <gtest/gtest.h>

#include "clavo/com/Dispatch.h"
#include "clavo/com/ErrorInfo.h"

using namespace clavo::com;

namespace {

// A second interface next to IDispatch, so QueryInterface can be checked across two different
// interfaces of one object; iid is the identifier it is looked up by.
class IGreeter : public IUnknown {
 public:
  static constexpr Guid iid = guid("6A1C1C61-4C7D-4E3B-9F51-0C8B9E0E2A01");
  virtual int greet() = 0;
};

// Counts live Recorder instances: the constructor raises it and the destructor lowers it, so zero
// after the pointers go shows that the last release destroyed the object.
int liveObjects = 0;

// Records the arguments of its last Invoke in source order.
class Recorder : public ComObject<IDispatch, IGreeter> {
 public:
  Recorder() { ++liveObjects; }
  ~Recorder() override { --liveObjects; }
  int greet() override { return 42; }
  HRESULT GetTypeInfoCount(std::uint32_t* n) override { *n = 0; return S_OK; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t count, LCID,
                        DISPID* ids) override {
    // Every slot is first set to DISPID_UNKNOWN so that names which are not found come back
    // marked; only the first name is then examined, and only "Value" resolves, to id 7.
    for (std::uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (std::u16string_view(names[0]) == u"Value") { ids[0] = 7; return S_OK; }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, const Guid&, LCID, std::uint16_t flags, DispParams* p, Variant* result,
                 ExcepInfo*, std::uint32_t*) override {
    lastFlags = flags;
    // Keeps only the first named argument's dispid, which is where a property put's
    // DISPID_PROPERTYPUT is expected; it is 0 when no argument is named.
    lastNamed = p->cNamedArgs ? p->rgdispidNamedArgs[0] : 0;
    args.clear();
    // DispParams holds the arguments last to first, so walking rgvarg from the top index down
    // rebuilds source order: rgvarg {1, "PC"} becomes args {"PC", 1}.
    for (std::uint32_t i = p->cArgs; i-- > 0;) args.push_back(p->rgvarg[i]);
    // Echoes the dispid back as the result, so a caller can see which member the call reached (7
    // in the put test).
    if (result) *result = Variant(std::int32_t(id));
    return S_OK;
  }
  std::uint16_t lastFlags = 0;
  DISPID lastNamed = 0;
  std::vector<Variant> args;
};

}  // namespace

TEST(ComObject, CountsReferencesAndAnswersItsInterfaces) {
  {
    // makeCom hands back the new object with one reference, which this ComPtr owns.
    ComPtr<Recorder> rec = makeCom<Recorder>();
    EXPECT_EQ(rec->refCount(), 1u);
    ComPtr<IDispatch> disp = rec;
    ComPtr<IGreeter> greeter = disp.as<IGreeter>();
    ASSERT_TRUE(greeter);
    EXPECT_EQ(greeter->greet(), 42);
    ComPtr<IUnknown> unk1 = disp.as<IUnknown>();
    ComPtr<IUnknown> unk2 = greeter.as<IUnknown>();
    EXPECT_EQ(unk1.get(), unk2.get()) << "IUnknown identity must not depend on the path";
    EXPECT_FALSE(disp.as<IErrorInfo>());
    // Preset to a non-null value to prove that a failed QueryInterface writes nullptr rather than
    // leaving the output as it was.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(disp->QueryInterface(IErrorInfo::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // Five holders: rec, disp, greeter, unk1 and unk2; the failed as<IErrorInfo> and the raw
    // QueryInterface left no reference behind.
    EXPECT_EQ(rec->refCount(), 5u);
  }
  // Leaving the scope releases all five references, so the destructor must have run.
  EXPECT_EQ(liveObjects, 0);
}

TEST(Dispatch, InvokeMemberReversesArgumentsAndNamesThePutValue) {
  auto rec = makeCom<Recorder>();
  DISPID id = 0;
  EXPECT_EQ(getIdOfName(rec.get(), u"Value", &id), S_OK);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(getIdOfName(rec.get(), u"Other", &id), DISP_E_UNKNOWNNAME);

  Variant result;
  // Arguments are given in source order; invokeMember must reverse them into DispParams and mark a
  // property put with the named argument DISPID_PROPERTYPUT.
  ASSERT_EQ(invokeMember(rec.get(), 7, DISPATCH_PROPERTYPUT,
                         {Variant(u"PC"), Variant(std::int32_t(1))}, &result),
            S_OK);
  EXPECT_EQ(rec->lastFlags, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(rec->lastNamed, DISPID_PROPERTYPUT);
  ASSERT_EQ(rec->args.size(), 2u);
  EXPECT_EQ(rec->args[0].str(), u"PC");
  EXPECT_EQ(rec->args[1].i4(), 1);
  EXPECT_EQ(result.i4(), 7);
}

TEST(Dispatch, EnumeratorsWalkASnapshotAndCloneTheirPosition) {
  // Three items; Next, Skip and Reset move a position over this list, and a clone gets its own
  // position.
  ComPtr<IEnumVARIANT> e = makeEnumVariant({Variant(std::int32_t(1)), Variant(u"two"), Variant(3.0)});
  Variant items[2];
  std::uint32_t fetched = 0;
  EXPECT_EQ(e->Next(1, items, &fetched), S_OK);
  EXPECT_EQ(items[0].i4(), 1);
  IEnumVARIANT* raw = nullptr;
  // The clone is made after one item has been fetched, so it starts at the second item, "two".
  ASSERT_EQ(e->Clone(&raw), S_OK);
  // adopt takes over the reference that Clone returned instead of adding one.
  ComPtr<IEnumVARIANT> clone = ComPtr<IEnumVARIANT>::adopt(raw);
  // Asks for two items when exactly two are left: S_OK with fetched 2, items[0] "two" and items[1]
  // 3.0.
  EXPECT_EQ(e->Next(2, items, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(items[1].r8(), 3.0);
  EXPECT_EQ(e->Next(1, items, &fetched), S_FALSE);  // past the end
  EXPECT_EQ(fetched, 0u);
  // The clone goes on from where it was made.
  EXPECT_EQ(clone->Next(1, items, &fetched), S_OK);
  EXPECT_EQ(items[0].str(), u"two");
  // Only two items lie ahead of the clone, so skipping five runs off the end and reports S_FALSE.
  EXPECT_EQ(clone->Skip(5), S_FALSE);
  EXPECT_EQ(clone->Reset(), S_OK);
  EXPECT_EQ(clone->Next(1, items, &fetched), S_OK);
  EXPECT_EQ(items[0].i4(), 1);

  std::u16string name;
  // MEMBERID_NIL asks for the documentation of the type itself, which is the name it was made
  // with.
  EXPECT_EQ(makeNamedTypeInfo(u"TThing")->GetDocumentation(MEMBERID_NIL, &name), S_OK);
  EXPECT_EQ(name, u"TThing");
}

TEST(ResultCodes, HaveTheirWindowsValues) {
  // Each constant must have its Windows HRESULT bit pattern; makeControlError(13) is expected to
  // put 13 (0x000D) in the low word under 0x800A.
  EXPECT_EQ(static_cast<std::uint32_t>(E_NOTIMPL), 0x80004001u);
  EXPECT_EQ(static_cast<std::uint32_t>(E_FAIL), 0x80004005u);
  EXPECT_EQ(static_cast<std::uint32_t>(E_INVALIDARG), 0x80070057u);
  EXPECT_EQ(static_cast<std::uint32_t>(DISP_E_EXCEPTION), 0x80020009u);
  EXPECT_EQ(static_cast<std::uint32_t>(DISP_E_UNKNOWNNAME), 0x80020006u);
  EXPECT_EQ(static_cast<std::uint32_t>(DISP_E_BADINDEX), 0x8002000Bu);
  EXPECT_EQ(static_cast<std::uint32_t>(REGDB_E_CLASSNOTREG), 0x80040154u);
  EXPECT_EQ(static_cast<std::uint32_t>(CO_E_CLASSSTRING), 0x800401F3u);
  EXPECT_EQ(static_cast<std::uint32_t>(makeControlError(13)), 0x800A000Du);
  // S_FALSE is not S_OK but must still count as success, and E_UNEXPECTED must count as failure.
  EXPECT_TRUE(failed(E_UNEXPECTED));
  EXPECT_TRUE(succeeded(S_FALSE));
}

TEST(Guid, ReadsAndWritesTheRegistryForm) {
  constexpr Guid vbs = guid("B54F3741-5B07-11CF-A4B0-00AA004A55E8");
  EXPECT_EQ(vbs.toString(), "{B54F3741-5B07-11CF-A4B0-00AA004A55E8}");
  // Parsing ignores letter case and accepts the text with or without braces.
  EXPECT_EQ(Guid::parse("{b54f3741-5b07-11cf-a4b0-00aa004a55e8}"), vbs);
  EXPECT_EQ(Guid::parse("B54F3741-5B07-11CF-A4B0-00AA004A55E8"), vbs);
  // Rejected cases: empty text, a last group one digit short, a wrong separator and a non-hex
  // digit.
  for (const char* bad : {"", "{B54F3741-5B07-11CF-A4B0-00AA004A55E}", "{B54F3741X5B07-11CF-A4B0-00AA004A55E8}",
                          "{G54F3741-5B07-11CF-A4B0-00AA004A55E8}"})
    EXPECT_FALSE(Guid::parse(bad)) << bad;
}

TEST(ErrorInfo, IsPerThreadAndTakenOnce) {
  SetErrorInfo(0, createErrorInfo(u"Src", u"Broken").get());
  ComPtr<IErrorInfo> info;
  EXPECT_EQ(GetErrorInfo(0, info.put()), S_OK);
  ASSERT_TRUE(info);
  std::u16string d;
  info->GetDescription(&d);
  EXPECT_EQ(d, u"Broken");
  // GetErrorInfo hands over the stored error info and clears the slot, so the second call finds
  // nothing and returns S_FALSE with a null pointer.
  ComPtr<IErrorInfo> again;
  EXPECT_EQ(GetErrorInfo(0, again.put()), S_FALSE);
  EXPECT_FALSE(again);
}

TEST(ErrorInfo, KeepsEveryFieldItWasMadeWith) {
  const Guid iid = guid("111AFDB0-D4DF-4C0F-A6B7-F16F2DBEC487");
  // Source, description, interface id, help file and help context; each getter must return exactly
  // what was given here.
  ComPtr<IErrorInfo> info = createErrorInfo(u"Src", u"Broken", iid, u"clavo.hlp", 22000);
  std::u16string source, description, helpFile;
  Guid id;
  std::uint32_t helpContext = 0;
  EXPECT_EQ(info->GetSource(&source), S_OK);
  EXPECT_EQ(info->GetDescription(&description), S_OK);
  EXPECT_EQ(info->GetGUID(&id), S_OK);
  EXPECT_EQ(info->GetHelpFile(&helpFile), S_OK);
  EXPECT_EQ(info->GetHelpContext(&helpContext), S_OK);
  EXPECT_EQ(source, u"Src");
  EXPECT_EQ(description, u"Broken");
  EXPECT_EQ(id, iid);
  EXPECT_EQ(helpFile, u"clavo.hlp");
  EXPECT_EQ(helpContext, 22000u);
}
