/*
 * Runs the gtest suite with JUCE initialised, in a temporary home folder made before either
 * starts.
 */
#include "TestHome.h"
#include "XDisplayInput.h"
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    TestHome::create();
    XDisplayInput::setUpLikeAHost();

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();

    return result;
}
