/*
 * Tests WeakRef over objects derived from WeakReferable: references and their copies turn null
 * when the object dies or when expireWeakReferences is called, a reference taken after that stays
 * null, and a copied object has its own lifetime.
 */
#include <gtest/gtest.h>

#include <memory>

#include "clavo/platform/WeakRef.h"

using namespace clavo;

namespace {
struct Thing : WeakReferable {
  int value = 7;
};
}  // namespace

TEST(WeakRef, ClearsWhenTheObjectIsDestroyed) {
  auto thing = std::make_unique<Thing>();
  WeakRef<Thing> ref(thing.get());
  WeakRef<Thing> copy = ref;
  EXPECT_EQ(ref->value, 7);
  thing.reset();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(copy);
}

TEST(WeakRef, ExpiresEarlyWhenAsked) {
  Thing thing;
  WeakRef<Thing> ref(&thing);
  thing.expireWeakReferences();
  EXPECT_EQ(ref.get(), nullptr);
  WeakRef<Thing> later(&thing);  // taken after expiry: stays empty
  EXPECT_EQ(later.get(), nullptr);
}

TEST(WeakRef, CopiedObjectsHaveTheirOwnLifetime) {
  auto a = std::make_unique<Thing>();
  // b is a copy, so a's destruction must leave refB pointing at b.
  Thing b = *a;
  WeakRef<Thing> refB(&b);
  a.reset();
  EXPECT_EQ(refB.get(), &b);
}
