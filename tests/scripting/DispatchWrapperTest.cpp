// Name resolution, dispatch, the wrapper cache and objects that go away.
#include <gtest/gtest.h>

#include "ScriptFixtures.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/ObjectRef.h"
#include "clavo/scripting/VariantArgs.h"

using namespace clavo;
using namespace clavo::scripting;
using namespace clavo::scripting::testing;

namespace {

// Each test gets a fresh unowned root; the nodes that tests create with new and root as owner are
// left for root to free when the fixture ends.
class DispatchWrapperTest : public ::testing::Test {
 protected:
  // Runs before every test, so registerTestClasses is called once per test in the process, not
  // once per run.
  void SetUp() override { registerTestClasses(); }
  std::unique_ptr<TScriptNode> root = std::make_unique<TScriptNode>(nullptr);
};

// Numbers go out in first-use order per wrapper, and lookup ignores case: Caption, caption and
// CAPTION all take DispIdBase, and twice, the second distinct name, takes DispIdBase + 1.
TEST_F(DispatchWrapperTest, NumbersNamesInFirstUseOrderWithoutRegardToCase) {
  ComPtr<IDispatch> d = ObjectToDispatch(root.get());
  EXPECT_EQ(idOf(d.get(), u"Caption"), DispIdBase);
  EXPECT_EQ(idOf(d.get(), u"caption"), DispIdBase);
  EXPECT_EQ(idOf(d.get(), u"CAPTION"), DispIdBase);
  EXPECT_EQ(idOf(d.get(), u"twice"), DispIdBase + 1);
  EXPECT_EQ(idOf(d.get(), u"Caption"), DispIdBase);

  // Another object's wrapper numbers its own names from the base again.
  TScriptNode other(nullptr);
  ComPtr<IDispatch> o = ObjectToDispatch(&other);
  EXPECT_EQ(idOf(o.get(), u"Twice"), DispIdBase);
}

// NewDispID keeps its own count, starting one past the base: it gives base+1, base+2, then base+3.
// Names are still numbered from the base independently, so Twice gets base+1, a number NewDispID
// has already handed out.
TEST_F(DispatchWrapperTest, NewNumbersCountOnWithoutTouchingNameResolution) {
  ThsVCL2Dispatch* wrapper = GetDispatchWrapper(root.get());
  ComPtr<IDispatch> d = ObjectToDispatch(root.get());
  EXPECT_EQ(wrapper->NewDispID(), DispIdBase + 1);
  EXPECT_EQ(wrapper->NewDispID(), DispIdBase + 2);
  EXPECT_EQ(idOf(d.get(), u"Caption"), DispIdBase);
  EXPECT_EQ(idOf(d.get(), u"Twice"), DispIdBase + 1);
  EXPECT_EQ(wrapper->NewDispID(), DispIdBase + 3);
}

// The wrapper reports one type info, whose documentation name is the object's class name converted
// to UTF-16.
TEST_F(DispatchWrapperTest, DescribesItsObjectByClassName) {
  ComPtr<IDispatch> d = ObjectToDispatch(root.get());
  std::uint32_t count = 0;
  EXPECT_EQ(d->GetTypeInfoCount(&count), com::S_OK);
  EXPECT_EQ(count, 1u);
  com::ITypeInfo* raw = nullptr;
  ASSERT_EQ(d->GetTypeInfo(0, com::LOCALE_USER_DEFAULT, &raw), com::S_OK);
  ComPtr<com::ITypeInfo> info = ComPtr<com::ITypeInfo>::adopt(raw);
  std::u16string name;
  EXPECT_EQ(info->GetDocumentation(com::MEMBERID_NIL, &name), com::S_OK);
  EXPECT_EQ(name, utf8ToUtf16(root->ClassName()));
}

// A batch with an unknown name in the middle fails with DISP_E_UNKNOWNNAME but still fills in the
// id of the name before it. A batch of zero names is E_NOTIMPL.
TEST_F(DispatchWrapperTest, RejectsUnknownNamesAndForeignNumbers) {
  ComPtr<IDispatch> d = ObjectToDispatch(root.get());
  EXPECT_EQ(idOf(d.get(), u"Nothing"), com::DISPID_UNKNOWN);
  const char16_t* names[] = {u"Caption", u"Nothing", u"Count"};
  DISPID ids[3] = {0, 0, 0};
  EXPECT_EQ(d->GetIDsOfNames(com::GUID_NULL, names, 3, 0, ids), com::DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DispIdBase);
  EXPECT_EQ(d->GetIDsOfNames(com::GUID_NULL, names, 0, 0, ids), com::E_NOTIMPL);

  // Only numbers this wrapper handed out are its own.
  for (DISPID id : {DISPID(0), DISPID(DispIdBase - 1), DISPID(DispIdBase + 1), DISPID(-4)}) {
    Variant r;
    EXPECT_EQ(com::invokeMember(d.get(), id, com::DISPATCH_PROPERTYGET, {}, &r), com::DISP_E_BADINDEX) << id;
  }
}

TEST_F(DispatchWrapperTest, PropertiesComeBeforeMembersAndOwnedComponentsLast) {
  // This node is named like root's Caption property, so plain "Caption" resolves to the property
  // and only the comp_ prefix reaches the node.
  auto* owned = new TScriptNode(root.get());
  owned->SetName("Caption");  // hidden behind the property of that name
  owned->Count = 3;
  auto* key = new TScriptNode(root.get());
  key->SetName("Key1");
  key->Count = 4;
  root->Count = 9;
  root->Caption = "root"_ansi;
  ComPtr<IDispatch> d = ObjectToDispatch(root.get());

  // "Count" is a published property and an invoker member: the property wins.
  EXPECT_EQ(get(d.get(), u"Count").i4(), 9);
  EXPECT_EQ(put(d.get(), u"count", Variant(std::int32_t(5))), com::S_OK);
  EXPECT_EQ(root->Count, 5);
  EXPECT_EQ(get(d.get(), u"Caption").str(), u"root");

  Variant k = get(d.get(), u"key1");
  ASSERT_EQ(k.vt(), com::VT_DISPATCH);
  EXPECT_EQ(get(k.dispatch(), u"Count").i4(), 4);
  // The comp_ prefix reaches the owned component whose name the Caption property hides. A prefix
  // with no name after it, or a name that no component has, resolves to nothing.
  Variant c = get(d.get(), u"comp_Caption");
  ASSERT_EQ(c.vt(), com::VT_DISPATCH);
  EXPECT_EQ(get(c.dispatch(), u"Count").i4(), 3);
  EXPECT_EQ(idOf(d.get(), u"comp_Key2"), com::DISPID_UNKNOWN);
  EXPECT_EQ(idOf(d.get(), u"comp_"), com::DISPID_UNKNOWN);

  // A property or a component called as a method is no member.
  EXPECT_EQ(call(d.get(), u"Caption", {}), com::E_NOTIMPL);
  EXPECT_EQ(call(d.get(), u"Key1", {}), com::E_NOTIMPL);
}

// Twice doubles its argument, 21 to 42. The invoker records "twice 1" when the caller passed a
// place for the result and "twice 0" when it passed nullptr.
TEST_F(DispatchWrapperTest, DispatchesByFlags) {
  ComPtr<IDispatch> d = ObjectToDispatch(root.get());
  DISPID twice = idOf(d.get(), u"Twice");
  Variant r;
  // Method and property-get together are served as a get.
  EXPECT_EQ(com::invokeMember(d.get(), twice, com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET,
                              {Variant(std::int32_t(21))}, &r),
            com::S_OK);
  EXPECT_EQ(r.i4(), 42);
  auto* invoker = dynamic_cast<TNodeInvoke*>(GetDispatchWrapper(root.get())->GetInvoker());
  ASSERT_TRUE(invoker);
  EXPECT_EQ(invoker->calls.back(), "twice 1");
  // A method call without a place for the result drops it.
  EXPECT_EQ(com::invokeMember(d.get(), twice, com::DISPATCH_METHOD, {Variant(std::int32_t(1))}, nullptr), com::S_OK);
  EXPECT_EQ(invoker->calls.back(), "twice 0");

  // A get of a member that sets nothing gives Null.
  EXPECT_EQ(get(d.get(), u"quiet").vt(), com::VT_NULL);

  // A call without any of the flags beeps through the program host of the
  // object's keyboard: the root is on none.
  BeepRecorder beeps;
  com::DispParams none;
  // Flags 0 is none of method, get or put. Root has no keyboard owner, so no beep is heard.
  EXPECT_EQ(d->Invoke(twice, com::GUID_NULL, 0, 0, &none, &r, nullptr, nullptr), com::E_NOTIMPL);
  EXPECT_EQ(beeps.count(), 0u);
  // This node is owned by the recorder's keyboard, so the same flagless call is heard as exactly
  // one beep.
  ComPtr<IDispatch> onKeyboard = ObjectToDispatch(new TScriptNode(&beeps.keyboard));
  EXPECT_EQ(onKeyboard->Invoke(idOf(onKeyboard.get(), u"Twice"), com::GUID_NULL, 0, 0, &none, &r, nullptr, nullptr),
            com::E_NOTIMPL);
  EXPECT_EQ(beeps.count(), 1u);

  // A put that carries no value writes nothing.
  DISPID count = idOf(d.get(), u"Count");
  // Count is set to 8 so that the check after the failed put shows nothing was written.
  root->Count = 8;
  EXPECT_EQ(d->Invoke(count, com::GUID_NULL, 0, com::DISPATCH_PROPERTYPUT, &none, nullptr, nullptr, nullptr),
            com::DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(root->Count, 8);
}

TEST_F(DispatchWrapperTest, ErrorsBecomeExceptionResultsWithTheMessage) {
  ComPtr<IDispatch> d = ObjectToDispatch(root.get());
  // The fields are filled with values beforehand to show which ones the wrapper overwrites: help
  // file and context are cleared, source and description both take the message, and wCode is left
  // as it was.
  com::ExcepInfo info;
  info.wCode = 77;
  info.bstrHelpFile = u"old.hlp";
  info.dwHelpContext = 5;
  EXPECT_EQ(call(d.get(), u"fail", {}, nullptr, &info), com::DISP_E_EXCEPTION);
  EXPECT_EQ(info.bstrSource, u"It failed");
  EXPECT_EQ(info.bstrDescription, u"It failed");
  EXPECT_EQ(info.bstrHelpFile, u"");
  EXPECT_EQ(info.dwHelpContext, 0u);
  EXPECT_EQ(info.scode, com::DISP_E_EXCEPTION);
  EXPECT_EQ(info.wCode, 77);  // left as passed

  // Without an EXCEPINFO the result code alone tells.
  EXPECT_EQ(call(d.get(), u"fail", {}), com::DISP_E_EXCEPTION);
}

// The cache holds one entry per live wrapper. Dropping the last reference removes it, so the size
// goes from before + 1 back to before.
TEST_F(DispatchWrapperTest, OneWrapperPerObjectWhileItLives) {
  size_t before = WrapperCacheSize();
  ComPtr<IDispatch> first = ObjectToDispatch(root.get());
  EXPECT_EQ(ObjectToDispatch(root.get()), first);
  EXPECT_EQ(GetDispatchWrapper(root.get()), static_cast<ThsVCL2Dispatch*>(first.get()));
  EXPECT_EQ(WrapperCacheSize(), before + 1);
  // Resolving Twice gives it the base in this first wrapper. If the next wrapper inherited the
  // table, Caption would get base+1 rather than the base.
  idOf(first.get(), u"Twice");
  first = nullptr;
  EXPECT_EQ(WrapperCacheSize(), before);

  // A new wrapper starts with an empty table.
  ComPtr<IDispatch> second = ObjectToDispatch(root.get());
  EXPECT_EQ(idOf(second.get(), u"Caption"), DispIdBase);
  EXPECT_EQ(GetDispatchWrapper(nullptr), nullptr);

  // Root's font has no wrapper in this test, so releasing one throws, and the message names the
  // font's class.
  EXPECT_THROW(ReleaseWrapper(&root->Font), Exception);
  try {
    ReleaseWrapper(&root->Font);
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "WRAPPER DOESN'T EXIST TFont");
  }
}

TEST_F(DispatchWrapperTest, AnObjectDestroyedUnderAScriptIsGone) {
  auto* key = new TScriptNode(root.get());
  key->Count = 4;
  ComPtr<IDispatch> d = ObjectToDispatch(key);
  // The font's wrapper is taken before the key goes away. The font is not a component, so it gets
  // no notice when the key is deleted.
  ComPtr<IDispatch> font = get(d.get(), u"Font").dispatch();
  DISPID count = idOf(d.get(), u"Count");
  DISPID twice = idOf(d.get(), u"Twice");
  DISPID fontSize = idOf(font.get(), u"Size");
  // Counted with both wrappers made, so that exactly one entry is expected to leave on the delete.
  size_t before = WrapperCacheSize();
  delete key;
  EXPECT_EQ(WrapperCacheSize(), before - 1);  // the component told its wrapper

  auto ref = d.as<IhsObjectRef>();
  EXPECT_EQ(ref->GetObject(), nullptr);
  // Once the object is gone, names resolved earlier keep their numbers and new names fail. Gets
  // answer Null with S_OK, puts do nothing with S_OK, and methods and type info give E_NOTIMPL.
  EXPECT_EQ(idOf(d.get(), u"count"), count);  // known names keep their numbers
  EXPECT_EQ(idOf(d.get(), u"Caption"), com::DISPID_UNKNOWN);
  Variant r;
  EXPECT_EQ(com::invokeMember(d.get(), count, com::DISPATCH_PROPERTYGET, {}, &r), com::S_OK);
  EXPECT_TRUE(r.isNull());
  EXPECT_EQ(com::invokeMember(d.get(), count, com::DISPATCH_PROPERTYPUT, {Variant(std::int32_t(1))}, nullptr),
            com::S_OK);
  EXPECT_EQ(com::invokeMember(d.get(), twice, com::DISPATCH_METHOD, {Variant(std::int32_t(1))}, &r), com::E_NOTIMPL);
  std::uint32_t n = 9;
  EXPECT_EQ(d->GetTypeInfoCount(&n), com::E_NOTIMPL);

  // The font was part of the key: its wrapper had no notice and still
  // finds out before touching it.
  EXPECT_EQ(com::invokeMember(font.get(), fontSize, com::DISPATCH_PROPERTYGET, {}, &r), com::S_OK);
  EXPECT_TRUE(r.isNull());
  EXPECT_EQ(com::invokeMember(font.get(), fontSize, com::DISPATCH_PROPERTYPUT, {Variant(std::int32_t(3))}, nullptr),
            com::S_OK);
}

TEST_F(DispatchWrapperTest, ANewObjectAtAFreedObjectsAddressGetsItsOwnWrapper) {
  // Objects that are no components send no notice; the cache must still not
  // hand the old wrapper (and its resolved names) to a new object.
  alignas(model::TFont) unsigned char storage[sizeof(model::TFont)];
  auto* first = new (storage) model::TFont();
  ComPtr<IDispatch> old = ObjectToDispatch(first);
  idOf(old.get(), u"Size");
  // The destructors are called by hand because placement new was used. The second font is
  // destroyed only after its wrapper reference is dropped.
  first->~TFont();
  auto* second = new (storage) model::TFont();
  second->SetName("Arial"_ansi);
  ComPtr<IDispatch> fresh = ObjectToDispatch(second);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(old.as<IhsObjectRef>()->GetObject(), nullptr);
  // Name takes the base here, while the old wrapper had given the base to Size, so the old table
  // was not reused.
  EXPECT_EQ(idOf(fresh.get(), u"Name"), DispIdBase);
  EXPECT_EQ(get(fresh.get(), u"Name").str(), u"Arial");
  EXPECT_TRUE(get(old.get(), u"Size").isNull());
  fresh = nullptr;
  second->~TFont();
}

TEST_F(DispatchWrapperTest, WithoutPropertiesOnlyMembersAndComponentsResolve) {
  ComPtr<IDispatch> d = ObjectToDispatch(root.get());
  auto options = d.as<IhsDispatchOptions>();
  ASSERT_TRUE(options);
  // NoProperties is off by default. Once it is on, Caption no longer resolves, and Twice takes the
  // base because it is the first name resolved.
  EXPECT_FALSE(options->GetNoProperties());
  options->SetNoProperties(true);
  EXPECT_EQ(idOf(d.get(), u"Caption"), com::DISPID_UNKNOWN);
  EXPECT_EQ(idOf(d.get(), u"Twice"), DispIdBase);
}

TEST_F(DispatchWrapperTest, AMemberThatDestroysItsObjectFinishesSafely) {
  auto* key = new TScriptNode(root.get());
  ComPtr<IDispatch> d = ObjectToDispatch(key);
  Variant r;
  // The destroy member deletes its own object in mid-call yet still returns 1 with S_OK. The
  // second call finds the object gone and gives E_NOTIMPL.
  EXPECT_EQ(call(d.get(), u"destroy", {}, &r), com::S_OK);
  EXPECT_EQ(r.i4(), 1);
  EXPECT_EQ(root->ComponentCount(), 0);
  EXPECT_EQ(call(d.get(), u"destroy", {}, &r), com::E_NOTIMPL);
}

// A plain TObject has no class information, so even Self and Name resolve to nothing.
TEST_F(DispatchWrapperTest, ObjectsWithoutClassInformationResolveNothing) {
  model::TObject plain;
  ComPtr<IDispatch> d = ObjectToDispatch(&plain);
  EXPECT_EQ(idOf(d.get(), u"Self"), com::DISPID_UNKNOWN);
  EXPECT_EQ(idOf(d.get(), u"Name"), com::DISPID_UNKNOWN);
}

TEST_F(DispatchWrapperTest, ArgumentsReachMembersInSourceOrder) {
  com::DispParams none;
  EXPECT_TRUE(DispParamsToVariant(&none).isEmpty());
  // DispParams stores arguments last-first: C, B, A and then the by-reference target make the
  // source order target, A, B, C.
  std::vector<Variant> reversed = {Variant(u"C"), Variant(u"B"), Variant(u"A")};
  Variant target(std::int32_t(5));
  reversed.push_back(Variant::byRef(&target));  // a by-reference first argument
  // Four arguments and no named ones, so the upper bound is 3. Element 0 reads through the
  // reference to 5, and index 4 throws the out-of-bounds error.
  com::DispParams params{reversed.data(), nullptr, 4, 0};
  Variant args = DispParamsToVariant(&params);
  ASSERT_EQ(ArgUpperBound(args), 3);
  EXPECT_EQ(ArgElement(args, 0).i4(), 5);
  EXPECT_EQ(ArgElement(args, 1).str(), u"A");
  EXPECT_EQ(ArgElement(args, 3).str(), u"C");
  try {
    ArgElement(args, 4);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Variant or safe array index out of bounds");
  }
}

}  // namespace
