#include "RenderPlayHead.h"

namespace quaventa::render
{
RenderPlayHead::RenderPlayHead (double sampleRateToUse, double bpmToUse)
    : sampleRate (sampleRateToUse)
    , bpm (bpmToUse)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    const auto seconds = static_cast<double> (samplePosition) / sampleRate;
    const auto quarterNotes = seconds * bpm / 60.0;

    PositionInfo position;
    position.setBpm (bpm);
    position.setTimeSignature (TimeSignature { 4, 4 });
    position.setTimeInSamples (samplePosition);
    position.setTimeInSeconds (seconds);
    position.setPpqPosition (quarterNotes);
    position.setPpqPositionOfLastBarStart (std::floor (quarterNotes / 4.0) * 4.0);
    position.setBarCount (static_cast<juce::int64> (quarterNotes / 4.0));
    position.setIsPlaying (true);
    return position;
}
} // namespace quaventa::render
