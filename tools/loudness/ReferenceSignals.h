#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quaventa::loudness
{
/** The two inputs the factory bank is levelled on, synthesised from fixed numbers so that every run
    and every machine hears the same. Both are stereo, at -16 dBFS RMS. */
namespace ReferenceSignals
{
    /** A two-bar drum loop at 120 BPM (kick, snare, closed and open hats), repeated. */
    juce::AudioBuffer<float> drumLoop (double sampleRate, double seconds);

    /** A major-seventh chord on C3 of band-limited saw voices, slightly detuned between the sides,
        held with a soft attack and release. */
    juce::AudioBuffer<float> sustainedChord (double sampleRate, double seconds);

    constexpr float rmsDecibels = -16.0f;
} // namespace ReferenceSignals
} // namespace quaventa::loudness
