#include "TestFolders.h"
#include <gtest/gtest.h>
#include <iostream>
#include <juce_events/juce_events.h>

// The tests write user presets and preferences into %APPDATA%. scripts/test-windows.sh runs them
// in a temporary Wine prefix, so that folder is a throwaway one; without the folders it prepares
// the tests refuse to start.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    if (const auto missing = TestFolders::missingVariables(); ! missing.isEmpty())
    {
        std::cerr << "Run these tests through scripts/test-windows.sh; not set: " << missing.joinIntoString (", ") << "\n";
        return 2;
    }

    TestFolders::output().createDirectory();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
