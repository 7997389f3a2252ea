#pragma once

#include <functional>
#include <juce_events/juce_events.h>

// JUCE's own plug-in client pumps the message queue through this function when modal loops are
// off (its runDispatchLoopUntil exists only with them); the test programs, acting as the host, do
// the same, so they are built with the plug-in's settings.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** The host's message loop, run by the test programs. Header-only, so that the Windows tests
    share it. */
namespace MessageLoop
{
/** Handles timers, asynchronous callbacks and the window system's events for a while. */
inline void run (int milliseconds)
{
    const auto end = juce::Time::currentTimeMillis() + milliseconds;

    while (juce::Time::currentTimeMillis() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Runs the loop until the condition holds or the time is up; true if it held. */
inline bool waitFor (const std::function<bool()>& condition, int timeoutMilliseconds = 3000)
{
    for (auto waited = 0; waited < timeoutMilliseconds; waited += 10)
    {
        if (condition())
            return true;

        run (10);
    }

    return condition();
}
} // namespace MessageLoop
