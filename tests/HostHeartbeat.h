#pragma once

#include <juce_events/juce_events.h>

/** A host-side timer, like a DAW's meters: the longest gap between its ticks shows whether the
    host's event loop kept running. Header-only, so that the Windows tests share it. */
class HostHeartbeat : private juce::Timer
{
public:
    HostHeartbeat() { startTimer (10); }
    ~HostHeartbeat() override { stopTimer(); }

    void restart()
    {
        longest = 0.0;
        last = now();
    }

    double longestGapMilliseconds() const { return juce::jmax (longest, now() - last); }

private:
    void timerCallback() override
    {
        const auto time = now();
        longest = juce::jmax (longest, time - last);
        last = time;
    }

    static double now() { return juce::Time::getMillisecondCounterHiRes(); }

    double last = now(), longest = 0.0;
};
