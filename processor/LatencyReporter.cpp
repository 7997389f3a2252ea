/*
 * Hands a latency figure on to the host, with a polling timer that speaks up only when the host's
 * figure differs.
 */
#include "LatencyReporter.h"

namespace quaventa
{
LatencyReporter::LatencyReporter (juce::AudioProcessor& processorToReportFor) noexcept
    : processor (processorToReportFor)
{
}

LatencyReporter::~LatencyReporter() { stopTimer(); }

void LatencyReporter::reportNow (int samples)
{
    // Noted first, or a running timer would put the older figure back.
    note (samples);
    processor.setLatencySamples (samples);
}

void LatencyReporter::start() { startTimer (checkMilliseconds); }

void LatencyReporter::stop() { stopTimer(); }

void LatencyReporter::timerCallback()
{
    const auto samples = noted.load (std::memory_order_relaxed);

    if (samples != processor.getLatencySamples())
        processor.setLatencySamples (samples);
}
} // namespace quaventa
