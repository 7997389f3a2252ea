#include "OfflineRenderer.h"

#include "RenderError.h"
#include "RenderPlayHead.h"
#include <algorithm>

namespace quaventa::render
{
namespace
{
    constexpr int randomiseController = 85;
}

// The buffer takes its size from the settings member, which must therefore stay declared before
// it.
OfflineRenderer::OfflineRenderer (juce::AudioPluginInstance& pluginToUse, RenderSettings settingsToUse)
    : plugin (pluginToUse)
    , settings (std::move (settingsToUse))
    , buffer (2, settings.blockSize)
{
}

// With blocks of 512 and a trigger at 700, the lengths are 512, then 188, then 512 again from 700
// on. A trigger exactly at position does not cut the block, so the length cannot become zero
// there.
int OfflineRenderer::nextBlockLength (juce::int64 position, juce::int64 total) const
{
    auto end = std::min (position + settings.blockSize, total);

    // The plug-in sees controller events at the start of a block, so a block ends where a trigger falls.
    for (auto trigger : settings.randomiseAt)
        if (trigger > position && trigger < end)
            end = trigger;

    return static_cast<int> (end - position);
}

void OfflineRenderer::readInput (juce::AudioFormatReader& input, juce::int64 position, int numSamples)
{
    // The plug-in worked in place, so the buffer still holds the last output; uncleared, it would
    // be fed back during the tail.
    buffer.clear();
    // At position 900 of a 1000-sample file, a block of 512 gets 100 samples and 412 of silence.
    // Past the end the result is clamped to 0.
    const auto available = static_cast<int> (juce::jlimit<juce::int64> (0, numSamples, input.lengthInSamples - position));

    if (available <= 0)
        return;

    // A mono file feeds both inputs.
    const auto useRightChannel = input.numChannels > 1;
    input.read (buffer.getArrayOfWritePointers(), 2, position, available);

    if (! useRightChannel)
        buffer.copyFrom (1, 0, buffer, 0, 0, available);
}

// Comparing for equality is enough because nextBlockLength() makes blocks start at the triggers.
// Equal triggers give a single event.
void OfflineRenderer::fillMidi (juce::int64 position)
{
    // Without this, the previous block's event would be sent again.
    midi.clear();

    if (std::find (settings.randomiseAt.begin(), settings.randomiseAt.end(), position) != settings.randomiseAt.end())
        midi.addEvent (juce::MidiMessage::controllerEvent (1, randomiseController, 127), 0);
}

void OfflineRenderer::render (juce::AudioFormatReader& input, juce::AudioFormatWriter& output,
                              const std::function<void (double)>& reportProgress)
{
    RenderPlayHead playHead (settings.sampleRate, settings.bpm, settings.startBeat);
    plugin.setPlayHead (&playHead);
    plugin.setNonRealtime (true);
    plugin.prepareToPlay (settings.sampleRate, settings.blockSize);
    // JUCE's VST3 hosting reads the latency before it activates the plug-in, which sets it, and
    // hears of a change through a message loop that a render does not run: a second preparation
    // reads what the first one set.
    plugin.releaseResources();
    plugin.prepareToPlay (settings.sampleRate, settings.blockSize);

    // The plug-in's output follows its input by its latency, which the render leaves out, as a
    // host's compensation does: the file lines up with the input.
    const auto latency = static_cast<juce::int64> (std::max (0, plugin.getLatencySamples()));
    const auto total = input.lengthInSamples + settings.tailSamples + latency;

    for (juce::int64 position = 0; position < total;)
    {
        const auto numSamples = nextBlockLength (position, total);
        readInput (input, position, numSamples);
        fillMidi (position);
        playHead.setSamplePosition (position);

        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, numSamples);
        plugin.processBlock (block, midi);

        const auto skipped = static_cast<int> (juce::jlimit<juce::int64> (0, numSamples, latency - position));

        if (skipped < numSamples && ! output.writeFromAudioSampleBuffer (block, skipped, numSamples - skipped))
            throw RenderError ("Writing the output failed (is the disk full?).");

        position += numSamples;
        reportProgress (static_cast<double> (position) / static_cast<double> (total));
    }

    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
}
} // namespace quaventa::render
