#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <string>
#include <unistd.h>

namespace
{
/** Points HOME at a fresh folder so no test ever reads or writes the real user's presets
    or preferences. */
std::string makeTemporaryHome()
{
    char pattern[] = "/tmp/quaventa-test-home-XXXXXX";
    const auto* folder = mkdtemp (pattern);
    return folder != nullptr ? folder : "/tmp";
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = makeTemporaryHome();
    setenv ("HOME", home.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();

    juce::File (home).deleteRecursively();
    return result;
}
