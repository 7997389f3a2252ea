#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quaventa::render
{
/** The transport of an offline render: playing at a fixed tempo in 4/4, the file's start placed at a
    beat of the song. */
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double sampleRate, double bpm, double startBeat = 0.0);

    void setSamplePosition (juce::int64 position) noexcept { samplePosition = position; }
    juce::Optional<PositionInfo> getPosition() const override;

private:
    double sampleRate;
    double bpm;
    juce::int64 samplePosition = 0;
    juce::int64 startSample = 0;
    double startBeat = 0.0;
};
} // namespace quaventa::render
