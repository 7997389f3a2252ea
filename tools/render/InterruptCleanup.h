#pragma once

#include <juce_core/juce_core.h>

namespace quaventa::render
{
/** While it lives, an interrupt (Ctrl-C), a SIGTERM or a hang-up removes the given unfinished
    file before the tool ends as the signal asks, so that a stopped render leaves nothing behind.
    One at a time. */
class InterruptCleanup
{
public:
    explicit InterruptCleanup (const juce::File& unfinishedFile);
    ~InterruptCleanup();

    JUCE_DECLARE_NON_COPYABLE (InterruptCleanup)
};
} // namespace quaventa::render
