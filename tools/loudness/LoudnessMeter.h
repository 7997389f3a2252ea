#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quaventa::loudness
{
/** Integrated loudness (ITU-R BS.1770, with its gating) of stereo audio, through libebur128. */
class LoudnessMeter
{
public:
    /** In LUFS; minus infinity for audio that stays below the absolute gate (silence). */
    static double integratedLoudness (const juce::AudioBuffer<float>& audio, double sampleRate);
};
} // namespace quaventa::loudness
