#pragma once

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

namespace quaventa
{
/** Passes the latency the audio thread notes on to the host, from the message thread: telling the
    host posts a message, which may allocate and lock. It looks a few times a second, and only
    while the processor is prepared. */
class LatencyReporter : private juce::Timer
{
public:
    explicit LatencyReporter (juce::AudioProcessor& processorToReportFor) noexcept;
    ~LatencyReporter() override;

    /** Sets the latency at once; call on the message thread, such as in prepareToPlay. */
    void reportNow (int samples);

    /** Notes the latency on the audio thread; the host hears of it within checkMilliseconds. */
    void note (int samples) noexcept { noted.store (samples, std::memory_order_relaxed); }

    void start();
    void stop();

    static constexpr int checkMilliseconds = 200;

private:
    void timerCallback() override;

    juce::AudioProcessor& processor;
    std::atomic<int> noted { 0 };
};
} // namespace quaventa
