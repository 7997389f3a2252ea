#include "TestHome.h"
#include <gtest/gtest.h>

// The engine's tests need no display and no message loop; they run in a home of their own all the
// same, so that nothing they might grow into can reach the user's files.
int main (int argc, char** argv)
{
    TestHome::create();

    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();

    return result;
}
