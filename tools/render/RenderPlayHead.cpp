/*
 * Works out the song position that a host reports while rendering offline. The constructor turns
 * the start beat into a sample offset once, and each getPosition call adds the position last set,
 * so the caller must move it on before each block.
 */
#include "RenderPlayHead.h"

#include <cmath>

namespace quaventa::render
{
RenderPlayHead::RenderPlayHead (double sampleRateToUse, double bpmToUse, double startBeatToUse)
    : sampleRate (sampleRateToUse)
    , bpm (bpmToUse)
    , startSample (std::llround (startBeatToUse * 60.0 / bpmToUse * sampleRateToUse))
    , startBeat (startBeatToUse)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    const auto songSample = startSample + samplePosition;
    const auto seconds = static_cast<double> (songSample) / sampleRate;
    // At 120 bpm and 48000 Hz, start beat 4 and sample 24000 give beat 5.
    const auto quarterNotes = startBeat + static_cast<double> (samplePosition) / sampleRate * bpm / 60.0;

    PositionInfo position;
    position.setBpm (bpm);
    position.setTimeSignature (TimeSignature { 4, 4 });
    position.setTimeInSamples (songSample);
    position.setTimeInSeconds (seconds);
    position.setPpqPosition (quarterNotes);
    // Beat 9.5 gives bar start 8 and bar count 2.
    position.setPpqPositionOfLastBarStart (std::floor (quarterNotes / 4.0) * 4.0);
    position.setBarCount (static_cast<juce::int64> (quarterNotes / 4.0));
    position.setIsPlaying (true);
    return position;
}
} // namespace quaventa::render
