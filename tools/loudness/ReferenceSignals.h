#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace quaventa::loudness
{
/** The inputs the factory bank is levelled on: six kinds of material with distinct spectra and
    rhythms, synthesised from fixed numbers so that every run and every machine hears the same. All
    are stereo, at -16 dBFS RMS. */
namespace ReferenceSignals
{
    /** Pink noise (-3 dB per octave), different on each side. */
    juce::AudioBuffer<float> pinkNoise (double sampleRate, double seconds);

    /** A two-bar loop at 120 BPM: a pitched-down kick, a snare with a 190 Hz body, eighth hats. */
    juce::AudioBuffer<float> drumLoop (double sampleRate, double seconds);

    /** A two-bar loop at 92 BPM with a deeper, longer kick, a higher, brighter snare and swung
        sixteenth hats. */
    juce::AudioBuffer<float> slowDrumLoop (double sampleRate, double seconds);

    /** A plucked saw bass line in E minor, E1 to E2, in eighths and sixteenths with rests, at 110 BPM. */
    juce::AudioBuffer<float> bassLine (double sampleRate, double seconds);

    /** A voice-like signal: a glottal pulse train with vibrato, gliding in pitch, through the formant
        resonances of five vowels, sung in syllables with short gaps. */
    juce::AudioBuffer<float> voice (double sampleRate, double seconds);

    /** A sustained major-seventh chord of band-limited saws with a soft sine melody above it. */
    juce::AudioBuffer<float> pad (double sampleRate, double seconds);

    struct Input
    {
        const char* name;
        juce::AudioBuffer<float> audio;
    };

    /** All six, in the order above. */
    std::vector<Input> all (double sampleRate, double seconds);

    constexpr float rmsDecibels = -16.0f;
} // namespace ReferenceSignals
} // namespace quaventa::loudness
