#include <gtest/gtest.h>

TEST(VBScriptEngine, Placeholder) {}
