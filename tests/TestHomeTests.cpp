#include "TestHome.h"
#include <gtest/gtest.h>

// The guard that keeps the tests out of the real user's files must refuse where it should.

TEST (TestHomeGuard, RunsInAFreshTemporaryHome)
{
    const auto home = TestHome::folder();
    EXPECT_TRUE (home.isAChildOf (juce::File ("/tmp"))) << home.getFullPathName();
    EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("HOME", {}), home.getFullPathName());
}

TEST (TestHomeGuard, EmptiesFoldersOnlyInsideTheHome)
{
    const auto home = TestHome::folder();

    // A folder outside the home with something in it, which a broken guard would delete.
    const auto outside = juce::File::createTempFile ("quaventa-outside");
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (outside.getChildFile ("keep.txt").replaceWithText ("kept"));

    const juce::File refused[] = {
        outside,
        home,
        home.getParentDirectory(),
        juce::File (home.getFullPathName() + "-other").getChildFile ("Presets"),
    };

    for (const auto& folder : refused)
        EXPECT_DEATH (TestHome::makeEmpty (folder), "refusing to delete a folder outside the test home") << folder.getFullPathName();

    EXPECT_TRUE (outside.getChildFile ("keep.txt").existsAsFile());
    outside.deleteRecursively();

    const auto inside = home.getChildFile ("Presets");
    ASSERT_TRUE (inside.getChildFile ("old.qvcp").create());
    TestHome::makeEmpty (inside);
    EXPECT_TRUE (inside.isDirectory());
    EXPECT_EQ (inside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
