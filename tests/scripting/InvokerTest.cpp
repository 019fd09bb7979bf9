// The invoker registry, member tables, the base members and the argument
// checks of handlers.
#include <gtest/gtest.h>

#include "ScriptFixtures.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/ObjectRef.h"
#include "clavo/scripting/ScriptVariables.h"
#include "clavo/scripting/VariantArgs.h"

using namespace clavo;
using namespace clavo::scripting;
using namespace clavo::scripting::testing;

namespace {

class InvokerTest : public ::testing::Test {
 protected:
  // Every test starts with the test classes and their invokers registered.
  void SetUp() override { registerTestClasses(); }
  TScriptNode node{nullptr};
};

TEST_F(InvokerTest, TheMostDerivedRegisteredClassChoosesTheInvoker) {
  // The checks require more derived classes to be listed before their bases, with TPersistent
  // last.
  auto names = RegisteredInvokerClasses();
  auto pos = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(pos("TScriptLeaf"), pos("TScriptNode"));
  EXPECT_LT(pos("TScriptNode"), pos("TPersistent"));
  EXPECT_LT(pos("ThsVar"), pos("TPersistent"));
  EXPECT_EQ(names.back(), "TPersistent");

  TScriptLeaf leaf(nullptr);
  TScriptLeafChild child(nullptr);
  model::TFont font;
  ThsVar vars;
  EXPECT_TRUE(dynamic_cast<TNodeInvoke*>(CreateInvokerFor(&node).get()));
  EXPECT_FALSE(dynamic_cast<TLeafInvoke*>(CreateInvokerFor(&node).get()));
  // The child class maps to TLeafInvoke, and a font maps to ThsInvoke, which is checked by exact
  // typeid so that no subclass passes.
  EXPECT_TRUE(dynamic_cast<TLeafInvoke*>(CreateInvokerFor(&leaf).get()));
  EXPECT_TRUE(dynamic_cast<TLeafInvoke*>(CreateInvokerFor(&child).get()));
  auto fontInvoker = CreateInvokerFor(&font);
  const ThsInvoke* plainInvoker = fontInvoker.get();
  EXPECT_EQ(typeid(*plainInvoker), typeid(ThsInvoke));
  EXPECT_TRUE(dynamic_cast<ThsVarInvoke*>(CreateInvokerFor(&vars).get()));
  EXPECT_EQ(CreateInvokerFor(nullptr), nullptr);

  // A second registration of a class changes nothing.
  RegisterInvoker<ThsInvoke>(TScriptNode::staticClassInfo());
  EXPECT_TRUE(dynamic_cast<TNodeInvoke*>(CreateInvokerFor(&node).get()));
  EXPECT_EQ(RegisteredInvokerClasses(), names);
}

TEST_F(InvokerTest, MembersAreNamedWithoutCaseOrBlanksAndTheFirstWins) {
  TScriptLeaf leaf(nullptr);
  TLeafInvoke invoker(&leaf);
  // Member lookups ignore case and surrounding blanks.
  EXPECT_TRUE(invoker.HasMember(" TWICE "));
  EXPECT_TRUE(invoker.HasMember("Leaf"));
  EXPECT_TRUE(invoker.HasMember("clickproc"));  // the invoker's own property
  EXPECT_FALSE(invoker.HasMember("Caption"));
  Variant r;
  // The base class registered "twice" first; the descendant's does not replace it.
  ASSERT_TRUE(invoker.Invoke(ikMethod, "Twice", VarArrayOf({Variant(std::int32_t(4))}), r));
  EXPECT_EQ(r.i4(), 8);
  // An unknown method makes Invoke return false rather than raise an error.
  EXPECT_FALSE(invoker.Invoke(ikMethod, "nothing", Variant(), r));
}

TEST_F(InvokerTest, RegistersItsMembersOnTheFirstQuestion) {
  struct Invoker : TLeafInvoke {
    using TLeafInvoke::Registered;
    using TLeafInvoke::TLeafInvoke;
  };
  TScriptLeaf leaf(nullptr);
  Invoker invoker(&leaf);
  // Registration is lazy: the first HasMember call, even for an absent name, fills the member
  // table.
  EXPECT_FALSE(invoker.Registered());
  EXPECT_FALSE(invoker.HasMember("nothing"));
  EXPECT_TRUE(invoker.Registered());
}

TEST_F(InvokerTest, AnInvokersOwnPropertiesGoThroughItsWrapper) {
  ComPtr<IDispatch> d = ObjectToDispatch(&node);
  // Writing ClickProc through the dispatch object stores it on the invoker the wrapper returns,
  // and reading it back in another case gives the same value.
  EXPECT_EQ(put(d.get(), u"ClickProc", Variant(u"Key1Click")), com::S_OK);
  ThsVCL2Dispatch* wrapper = GetDispatchWrapper(&node);
  auto* invoker = dynamic_cast<TNodeInvoke*>(wrapper->GetInvoker());
  ASSERT_NE(invoker, nullptr);
  EXPECT_EQ(invoker->Wrapper(), wrapper);
  EXPECT_EQ(invoker->ClickProc, "Key1Click"_ansi);
  EXPECT_EQ(get(d.get(), u"clickproc").str(), u"Key1Click");
}

TEST_F(InvokerTest, ArgumentChecksSayWhatIsWrong) {
  ComPtr<IDispatch> d = ObjectToDispatch(&node);
  // Messages start with "Params for <member> are invalid." using the lower-case member name, add a
  // line when there are no parameters, and end with the syntax line.
  EXPECT_EQ(errorOf(d.get(), u"Twice", com::DISPATCH_METHOD, {}),
            "Params for twice are invalid.\r\nThere are no parameters.\r\nSyntax: Node.Twice( Number )");
  EXPECT_EQ(errorOf(d.get(), u"Twice", com::DISPATCH_METHOD, {Variant(u"many")}),
            "Params for twice are invalid.\r\nSyntax: Node.Twice( Number )");
  EXPECT_EQ(errorOf(d.get(), u"Label", com::DISPATCH_METHOD, {Variant::null()}),
            "Params for label are invalid.\r\nSyntax: Node.Label( Text )");
  Variant r;
  // Label formats an integer as <7>, and Twice rounds 2.5 to 2 before doubling it, giving 4.
  EXPECT_EQ(call(d.get(), u"Label", {Variant(std::int32_t(7))}, &r), com::S_OK);
  EXPECT_EQ(r.str(), u"<7>");
  EXPECT_EQ(call(d.get(), u"Twice", {Variant(2.5)}, &r), com::S_OK);  // rounds half to even
  EXPECT_EQ(r.i4(), 4);

  Variant one = VarArrayOf({Variant(std::int32_t(1))});
  try {
    ThsInvoke::CheckArgCount(one, 1, "pair", "Syntax: Pair( A, B )");
    FAIL();
  } catch (const EhsInvalidArgCount& e) {
    EXPECT_EQ(e.message(), "Params for pair are invalid.\r\nThere are not enough parameters.\r\nSyntax: Pair( A, B )");
  }
  try {
    // With empty syntax text, only the first sentence of the message remains.
    ThsInvoke::RaiseInvalidArgs("parent", "");
  } catch (const EhsInvalidArgCount& e) {
    EXPECT_EQ(e.message(), "Params for parent are invalid.");
  }
}

TEST_F(InvokerTest, GetCreatesRegisteredModelClassesOnly) {
  ThsVar vars;
  ComPtr<IDispatch> holder = ObjectToDispatch(&vars);
  ComPtr<IDispatch> owner = ObjectToDispatch(&node);

  // Through "T" + name; owned by the served component, or by the wrapper.
  Variant created = get(owner.get(), u"get", {Variant(u"ScriptLeaf")});
  ASSERT_EQ(created.vt(), com::VT_DISPATCH);
  ASSERT_EQ(node.ComponentCount(), 1);
  EXPECT_EQ(node.Components(0)->ClassName(), "TScriptLeaf");
  EXPECT_EQ(GetDispatchWrapper(node.Components(0))->OwnsObject(), false);
  created.clear();
  EXPECT_EQ(node.ComponentCount(), 1);  // the owner keeps it

  Variant loose;
  // GetInstance takes the full class name and creates an object with no owner. Clearing the last
  // variant frees it, which the weak reference detects.
  EXPECT_EQ(call(holder.get(), u"GetInstance", {Variant(u"TScriptNode")}, &loose), com::S_OK);
  auto* made = dynamic_cast<TScriptNode*>(VariantToObject(loose));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Owner(), nullptr);
  WeakRef<model::TObject> watch(made);
  loose.clear();  // the last reference frees it
  EXPECT_FALSE(watch);

  EXPECT_EQ(errorOf(owner.get(), u"get", com::DISPATCH_METHOD, {Variant(u"Nowhere")}), "Class not created Nowhere");
  // A window class is known to the registries but is never built by a script.
  model::RegisterClass(TScriptWindow::staticClassInfo());
  EXPECT_EQ(errorOf(owner.get(), u"get", com::DISPATCH_METHOD, {Variant(u"ScriptWindow")}),
            "Class not created ScriptWindow");
  model::UnRegisterClass(TScriptWindow::staticClassInfo());
  EXPECT_EQ(node.ComponentCount(), 1);
}

TEST_F(InvokerTest, ScriptSetsTheContextHandedToCreatedObjects) {
  ComPtr<IDispatch> d = ObjectToDispatch(&node);
  TScriptNode context(nullptr);
  // Passing an object to script makes it the invoker's context, which objects created by get
  // inherit. Calling classtype with 3 leaves the context null.
  EXPECT_EQ(call(d.get(), u"script", {Variant(ObjectToDispatch(&context))}), com::S_OK);
  ThsInvoke* invoker = GetDispatchWrapper(&node)->GetInvoker();
  EXPECT_EQ(invoker->Context(), &context);
  Variant created = get(d.get(), u"get", {Variant(u"ScriptNode")});
  EXPECT_EQ(GetDispatchWrapper(VariantToObject(created))->Context(), &context);
  EXPECT_EQ(call(d.get(), u"classtype", {Variant(std::int32_t(3))}), com::S_OK);
  EXPECT_EQ(invoker->Context(), nullptr);
}

TEST_F(InvokerTest, OrdPropAsStringGivesNamesOfOrdinalValues) {
  ComPtr<IDispatch> d = ObjectToDispatch(&node);
  node.Visible = true;
  node.Color = model::clRed;
  // Setting Parts to 0b011 sets its first two members, named a and b. Count and an unknown name
  // both give an empty string.
  node.Parts = 0b011;
  struct Case {
    const char16_t* prop;
    const char16_t* expected;
  } cases[] = {{u"Visible", u"True"}, {u"Color", u"clRed"}, {u"Parts", u"a,b"},
               {u"Shade", u"shLight"}, {u"Count", u""},     {u"Nothing", u""}};
  for (const auto& c : cases)
    EXPECT_EQ(get(d.get(), u"OrdPropAsString", {Variant(c.prop)}).str(), c.expected) << utf16ToUtf8(c.prop);

  TScriptNode other(nullptr);
  other.Visible = false;
  Variant r;
  // With two arguments the first is the object to read, so the other node's false Visible value is
  // returned.
  EXPECT_EQ(call(d.get(), u"ordpropasstring", {Variant(ObjectToDispatch(&other)), Variant(u"visible")}, &r), com::S_OK);
  EXPECT_EQ(r.str(), u"False");
  // Used as a property put, the call is rejected with its syntax help.
  EXPECT_EQ(errorOf(d.get(), u"OrdPropAsString", com::DISPATCH_PROPERTYPUT, {Variant(u"x")}),
            "Params for ordpropasstring are invalid.\r\nsyntax: OrdPropAsString aObject, \"aPropName\"\r\nor as : "
            "OrdPropAsString aObject, \"aPropName\"");
}

TEST_F(InvokerTest, SelfOutlivesItsObjectSafely) {
  auto* key = new TScriptNode(nullptr);
  ComPtr<IDispatch> d = ObjectToDispatch(key);
  // self returns VT_UNKNOWN referring to the object. Once the dispatch is released and the object
  // is deleted, the same variant resolves to null.
  Variant self = get(d.get(), u"self");
  ASSERT_EQ(self.vt(), com::VT_UNKNOWN);
  EXPECT_EQ(VariantToObject(self), key);
  d = nullptr;
  delete key;
  EXPECT_EQ(VariantToObject(self), nullptr);
}

}  // namespace
