// The name index of a paste: counts without regard to case, follows
// renames, and gives the lowest free number from a start, also when names
// free numbers or the component being named holds one alone.
#include <gtest/gtest.h>

#include "clavo/designer/NameIndex.h"
#include "clavo/model/core/Component.h"

namespace clavo::designer {
namespace {

TEST(NameIndex, CountsFollowsRenamesAndGivesTheLowestFreeNumber) {
  model::TComponent root(nullptr);
  root.SetName("Keyboard");
  for (const char* name : {"Key1", "Key2", "Key4", "Label1"}) (new model::TComponent(&root))->SetName(name);
  auto* inner = new model::TComponent(&root);
  inner->SetName("Panel1");
  (new model::TComponent(inner))->SetName("KEY3");
  NameIndex index(root);
  // A component named after the index was made, counted by Add.
  auto named = [&](model::TComponent* owner, const char* name) {
    auto* c = new model::TComponent(owner);
    c->SetName(name);
    index.Add(*c);
  };
  EXPECT_EQ(index.Count("key3"), 1);
  EXPECT_EQ(index.Count("Keyboard"), 1);
  EXPECT_EQ(index.Count(""), 0);

  struct Step {
    const char* what;
    std::function<int()> run;
    int expected;
  } steps[] = {
      {"first free from 1", [&] { return index.NextNumber("Key", 1, ""); }, 5},
      {"taken in between", [&] { named(&root, "Key5"); return index.NextNumber("Key", 1, ""); }, 6},
      {"from a later start", [&] { return index.NextNumber("Key", 7, ""); }, 7},
      {"back from 1", [&] { return index.NextNumber("key", 1, ""); }, 6},
      {"its own number", [&] { return index.NextNumber("Key", 1, "Key4"); }, 4},
      {"a number held twice", [&] { named(inner, "Key4"); return index.NextNumber("Key", 1, "Key4"); }, 6},
      {"a freed number",
       [&] {
         model::TComponent* key2 = root.FindComponent("Key2");
         key2->SetName("Other");
         index.Add(*key2);
         index.Add(*key2);  // counted once whatever the number of Adds
         return index.NextNumber("Key", 1, "");
       },
       2},
      {"another base", [&] { return index.NextNumber("Label", 1, ""); }, 2},
  };
  for (const Step& s : steps) EXPECT_EQ(s.run(), s.expected) << s.what;
  EXPECT_EQ(index.Count("Key2"), 0);
  EXPECT_EQ(index.Count("OTHER"), 1);
}

}  // namespace
}  // namespace clavo::designer
