#include "TestFolders.h"
#include <gtest/gtest.h>
#include <iostream>
#include <juce_events/juce_events.h>

// The tests write and delete user presets and preferences in %APPDATA%. scripts/test-windows.sh
// runs them in a Wine prefix made for the run; anywhere else they refuse to start.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    if (const auto reason = TestFolders::checkBeforeRunning(); reason.isNotEmpty())
    {
        std::cerr << "Refusing to run the Windows tests: " << reason << "\n";
        return 2;
    }

    TestFolders::output().createDirectory();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
