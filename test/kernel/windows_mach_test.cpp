#include <gtest/gtest.h>
TEST(WindowsLayer, Placeholder) {}
