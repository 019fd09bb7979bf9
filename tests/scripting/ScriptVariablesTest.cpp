// Script variables: AddVar, reads and writes, DeleteVar, and the events.
#include <gtest/gtest.h>

#include "ScriptFixtures.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/ScriptVariables.h"

using namespace clavo;
using namespace clavo::scripting;
using namespace clavo::scripting::testing;

namespace {

// Tests the script variable store through its dispatch interface. AddVar creates a variable, whose
// name then reads and writes like a property, and DeleteVar removes it. SetUp records one line for
// each add, delete or change event. Through the refuse and replaceWith members, the change handler
// can veto a write or substitute the new value. The dispatch pointer d is made only after all
// handlers are set, so every call the tests make through it reaches them.
class ScriptVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vars.SetOnVarAdd(THsVarEvent(this, [this](model::TObject* sender, const std::string& name) {
      events.push_back("add " + name);
      lastSender = sender;
    }));
    vars.SetOnVarDelete(THsVarEvent(this, [this](model::TObject*, const std::string& name) {
      events.push_back("delete " + name);
    }));
    vars.SetOnVarChange(THsVarChangeEvent(this, [this](model::TObject*, const std::string& name, bool& canChange,
                                                       const Variant& oldValue, Variant& newValue) {
      events.push_back("change " + name + " " + utf16ToAnsi(VarToText(oldValue)).bytes() + "->" +
                       utf16ToAnsi(VarToText(newValue)).bytes());
      // A veto leaves the old value in place, yet the write still returns S_OK, as the refused put
      // below shows.
      if (refuse) canChange = false;
      // Whatever is assigned to newValue here is what gets stored, for example "replaced" in place
      // of 8.
      if (replaceWith) newValue = *replaceWith;
    }));
    d = ObjectToDispatch(&vars);
  }

  ThsVar vars;
  ComPtr<IDispatch> d;
  std::vector<std::string> events;
  model::TObject* lastSender = nullptr;
  bool refuse = false;
  std::optional<Variant> replaceWith;
};

TEST_F(ScriptVariablesTest, AddedVariablesReadAndWriteLikeProperties) {
  EXPECT_EQ(call(d.get(), u"AddVar", {Variant(u"Counter"), Variant(std::int32_t(5))}), com::S_OK);
  // AddVar matches names without regard to case, so this second call finds Counter, adds nothing,
  // fires no event and leaves the value at 5.
  EXPECT_EQ(call(d.get(), u"addvar", {Variant(u"counter"), Variant(std::int32_t(9))}), com::S_OK);
  // One AddVar fires add and then a change from 0 to the initial value. The sender is the dispatch
  // wrapper's invoker, not vars itself.
  EXPECT_EQ(events, (std::vector<std::string>{"add Counter", "change Counter 0->5"}));
  EXPECT_EQ(lastSender, GetDispatchWrapper(&vars)->GetInvoker());

  EXPECT_EQ(get(d.get(), u"COUNTER").i4(), 5);
  EXPECT_EQ(put(d.get(), u"Counter", Variant(std::int32_t(6))), com::S_OK);
  EXPECT_EQ(events.back(), "change counter 5->6");  // the name as resolved
  EXPECT_EQ(get(d.get(), u"counter").i4(), 6);

  refuse = true;
  EXPECT_EQ(put(d.get(), u"Counter", Variant(std::int32_t(7))), com::S_OK);
  EXPECT_EQ(get(d.get(), u"Counter").i4(), 6);
  refuse = false;
  replaceWith = Variant(u"replaced");
  put(d.get(), u"Counter", Variant(std::int32_t(8)));
  EXPECT_EQ(get(d.get(), u"Counter").str(), u"replaced");

  // Calling a variable as a method is no member call.
  EXPECT_EQ(call(d.get(), u"Counter", {}), com::E_NOTIMPL);
}

TEST_F(ScriptVariablesTest, DeletedNamesStayTaken) {
  call(d.get(), u"AddVar", {Variant(u"x"), Variant(std::int32_t(1))});
  DISPID x = idOf(d.get(), u"x");
  // Deletion ignores case too, and its event carries the name as the caller spelled it. The next
  // call deletes an unknown name: it still succeeds but fires nothing.
  EXPECT_EQ(call(d.get(), u"DeleteVar", {Variant(u"X")}), com::S_OK);
  EXPECT_EQ(events.back(), "delete X");
  EXPECT_EQ(call(d.get(), u"DeleteVar", {Variant(u"never")}), com::S_OK);
  EXPECT_EQ(events.back(), "delete X");

  // The wrapper still knows the number, but nothing answers to it.
  Variant r;
  // The DISPID fetched before deletion still invokes successfully and yields a null value.
  EXPECT_EQ(com::invokeMember(d.get(), x, com::DISPATCH_PROPERTYGET, {}, &r), com::S_OK);
  EXPECT_TRUE(r.isNull());
  events.clear();
  // Re-adding a deleted name fires no event and stores nothing, so the name reads null from then
  // on.
  call(d.get(), u"AddVar", {Variant(u"x"), Variant(std::int32_t(2))});
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(get(d.get(), u"x").isNull());

  // A fresh wrapper does not resolve it at all.
  auto* invoker = dynamic_cast<ThsVarInvoke*>(GetDispatchWrapper(&vars)->GetInvoker());
  EXPECT_FALSE(invoker->HasMember("x"));
}

TEST_F(ScriptVariablesTest, MisusedMembersExplainTheirSyntax) {
  // Calling with the wrong dispatch kind or no arguments yields the member's syntax text. AddVar
  // called as a method with only one argument fails on the missing argument instead. None of these
  // cases fires an event.
  EXPECT_EQ(errorOf(d.get(), u"DeleteVar", com::DISPATCH_METHOD, {}),
            "Params for deletevar are invalid.\r\nsyntax: DeleteVar aNameOfaVar");
  EXPECT_EQ(errorOf(d.get(), u"DeleteVar", com::DISPATCH_PROPERTYPUT, {Variant(u"x")}),
            "Params for deletevar are invalid.\r\nsyntax: DeleteVar aNameOfaVar");
  EXPECT_EQ(errorOf(d.get(), u"AddVar", com::DISPATCH_PROPERTYPUT, {Variant(u"x")}),
            "Params for addvar are invalid.\r\nsyntax: AddVar aNameOfaVar, aValue");
  EXPECT_EQ(errorOf(d.get(), u"AddVar", com::DISPATCH_METHOD, {Variant(u"x")}),
            "Variant or safe array index out of bounds");
  EXPECT_TRUE(events.empty());
}

TEST(ScriptVariable, PublishesItsValueAndName) {
  ThsVariant var("Counter", Variant(std::int32_t(3)));
  std::vector<std::string> names;
  // The class info lists Value before Name, and Value can be written through dispatch.
  for (const auto& p : ThsVariant::staticClassInfo().props) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Value", "Name"}));
  ComPtr<IDispatch> d = ObjectToDispatch(&var);
  EXPECT_EQ(get(d.get(), u"Value").i4(), 3);
  put(d.get(), u"Value", Variant(u"text"));
  EXPECT_EQ(var.GetValue().str(), u"text");
}

TEST_F(ScriptVariablesTest, StoredValuesDoNotPointIntoTheCaller) {
  Variant local(std::int32_t(42));
  // Dispatch arguments arrive in reverse order, so args[0] is the value, passed by reference to
  // local. Changing local afterwards leaves v at 42, which shows AddVar stored the referenced
  // value rather than the reference.
  std::vector<Variant> args = {Variant::byRef(&local), Variant(u"v")};  // reversed: "v" first
  com::DispParams params{args.data(), nullptr, 2, 0};
  Variant r;
  EXPECT_EQ(d->Invoke(idOf(d.get(), u"AddVar"), com::GUID_NULL, 0, com::DISPATCH_METHOD, &params, &r, nullptr,
                      nullptr),
            com::S_OK);
  local = Variant(std::int32_t(0));
  EXPECT_EQ(get(d.get(), u"v").i4(), 42);
}

}  // namespace
