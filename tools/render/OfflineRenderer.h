#pragma once

#include <functional>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

namespace quaventa::render
{
/** How a file is run through the plug-in. */
struct RenderSettings
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    double bpm = 120.0;
    double startBeat = 0.0;
    juce::int64 tailSamples = 0;

    /** Sample positions at which controller 85 (randomise) reaches the plug-in, in ascending order. */
    std::vector<juce::int64> randomiseAt;
};

/** Streams an input file through a prepared plug-in in blocks, as a host's offline bounce does,
    and writes the stereo result. */
class OfflineRenderer
{
public:
    OfflineRenderer (juce::AudioPluginInstance& plugin, RenderSettings settings);

    /** Throws RenderError if the output cannot be written. */
    void render (juce::AudioFormatReader& input, juce::AudioFormatWriter& output,
                 const std::function<void (double)>& reportProgress);

private:
    int nextBlockLength (juce::int64 position, juce::int64 total) const;
    void readInput (juce::AudioFormatReader& input, juce::int64 position, int numSamples);
    void fillMidi (juce::int64 position);

    juce::AudioPluginInstance& plugin;
    RenderSettings settings;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace quaventa::render
