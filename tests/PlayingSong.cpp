/*
 * Derives beats and seconds from one count of samples, which advance moves on after each block.
 */
#include "PlayingSong.h"

PlayingSong::PlayingSong (double sampleRateToUse, juce::int64 loopLengthInSamples)
    : sampleRate (sampleRateToUse)
    , loopLength (loopLengthInSamples)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> PlayingSong::getPosition() const
{
    constexpr double bpm = 120.0;
    PositionInfo position;
    position.setBpm (bpm);
    position.setIsPlaying (true);
    position.setTimeInSamples (samples);
    position.setTimeInSeconds (static_cast<double> (samples) / sampleRate);
    // At 120 bpm, 48000 samples at 48000 Hz are one second, so 2 beats.
    position.setPpqPosition (static_cast<double> (samples) / sampleRate * bpm / 60.0);
    return position;
}

void PlayingSong::advance (int numSamples)
{
    samples += numSamples;

    // The remainder keeps the overshoot: in a loop of 1000, 960 plus 64 gives 24.
    if (loopLength > 0)
        samples %= loopLength;
}
