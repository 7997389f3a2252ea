/*
 * Exercises the folder guard from both sides. The run's own token must be accepted while other
 * tokens are refused, and a path counts as deletable below the profile but not at the profile
 * itself or outside it. The deletion test relies on main having called checkBeforeRunning, since
 * nothing is deletable before that.
 */
#include "TestFolders.h"
#include <gtest/gtest.h>

// The guard that keeps these tests out of a real user's files must refuse where it should.

TEST (TestFoldersGuard, RefusesAProfileNotMarkedForThisRun)
{
    const auto token = juce::SystemStats::getEnvironmentVariable ("QUAVENTA_WINDOWS_TEST_RUN", {});
    // If the real token were refused too, the refusals below would prove nothing.
    ASSERT_TRUE (TestFolders::whyNotSafe (token).isEmpty()) << TestFolders::whyNotSafe (token);

    for (const auto* wrong : { "", "another-run" })
        EXPECT_TRUE (TestFolders::whyNotSafe (wrong).contains ("not in a Wine prefix made for this run")) << '"' << wrong << '"';
}

TEST (TestFoldersGuard, DeletesOnlyInsideTheRunsProfile)
{
    const auto appData = TestFolders::roamingAppData();
    const auto profile = appData.getParentDirectory().getParentDirectory();

    // The "-other" sibling begins with the profile's own path text, so comparing plain string
    // prefixes would wrongly allow it.
    const struct
    {
        juce::File file;
        bool deletable;
    } cases[] = {
        { appData.getChildFile ("Orbistane").getChildFile ("Quaventa.prefs"), true },
        { appData, true },
        { profile, false },
        { profile.getParentDirectory(), false },
        { juce::File (profile.getFullPathName() + "-other").getChildFile ("AppData"), false },
        { juce::File ("C:\\"), false },
        { juce::File ("Z:\\tmp"), false }, // under Wine, the Linux file system
    };

    ASSERT_NE (appData, juce::File()) << "the shell reports no roaming application data";

    for (const auto& c : cases)
        EXPECT_EQ (TestFolders::whyNotDeletable (c.file).isEmpty(), c.deletable) << c.file.getFullPathName();
}
