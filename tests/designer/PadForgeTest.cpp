// Placeholder until the widget tests land.
#include <gtest/gtest.h>
