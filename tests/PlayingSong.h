#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A transport playing on at 120 bpm from each block to the next; with a loop length, it jumps
    back to the start each time it reaches it, as a host's loop does. */
class PlayingSong : public juce::AudioPlayHead
{
public:
    explicit PlayingSong (double sampleRateToUse, juce::int64 loopLengthInSamples = 0);

    juce::Optional<PositionInfo> getPosition() const override;

    /** Moves on by a block that has been processed. */
    void advance (int numSamples);

private:
    double sampleRate;
    juce::int64 loopLength;
    juce::int64 samples = 0;
};
