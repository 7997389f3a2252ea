#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quaventa::render
{
/** The transport of an offline render: playing from the start of the file at a fixed tempo in 4/4. */
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double sampleRate, double bpm);

    void setSamplePosition (juce::int64 position) noexcept { samplePosition = position; }
    juce::Optional<PositionInfo> getPosition() const override;

private:
    double sampleRate;
    double bpm;
    juce::int64 samplePosition = 0;
};
} // namespace quaventa::render
