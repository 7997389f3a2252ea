/*
 * Records incoming frames into an interleaved buffer and replays them with linear interpolation,
 * moving a fractional read position by the speed. The single-sample, block and grid entry points
 * all lead to processChannels, which for each frame records, reads, then advances the position and
 * counts passes. Once the count reaches the repeats, the next capture starts over at frame 0.
 * Position, counts and recording state carry over between calls, and until prepare has run the
 * zero capacity leaves the audio untouched.
 */
#include "StutterBuffer.h"

#include "NoteLengths.h"
#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

namespace quaventa
{
void StutterBuffer::prepare (double newSampleRate, int)
{
    // The rate as a float, as the stutter's slice lengths were made with it.
    sampleRate = static_cast<float> (newSampleRate);
    // The extra millisecond keeps the longest doubled note below the capacity, by 44 frames at
    // 44.1 kHz; sliceLengthFor cuts anything longer to fit.
    capacity = static_cast<int> (sampleRate * (2.0 * longestNoteMs * 0.001 + 0.001));
    buffer.assign (static_cast<size_t> (capacity) * maxChannels, 0.0f);
    reset();
}

void StutterBuffer::reset() noexcept
{
    // Reads can go past what has been recorded, when the LFO lengthens a slice or a speed above 1
    // outruns the recording; zeros make that silence.
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeCount = 0;
    readPosition = 0.0f;
    repeatCount = 0;
    recording = true;
    forgetGrid();
}

void StutterBuffer::setParameters (float newSizeMs, float newSpeedRatio, int newRepeats,
                                   float newSizeModDepth, float newRepeatsModDepth, float newSpeedModDepth) noexcept
{
    size = newSizeMs;
    speedRatio = newSpeedRatio;
    repeats = newRepeats;
    sizeModDepth = newSizeModDepth;
    repeatsModDepth = newRepeatsModDepth;
    speedModDepth = newSpeedModDepth;
}

int StutterBuffer::sliceLengthFor (float lfo) const noexcept
{
    // At size 100 ms, depth 0.5 and LFO -1 this gives 50 ms, or 2205 frames at 44.1 kHz. Rounding
    // to float before truncating lifts a product a hair below a whole number up to it.
    const auto sizeMs = std::max (0.0f, size + lfo * sizeModDepth * size);
    const auto length = static_cast<int> (static_cast<float> (sizeMs * 0.001 * sampleRate));
    return std::min (length, capacity);
}

int StutterBuffer::effectiveRepeatsFor (float lfo) const noexcept
{
    const auto added = juce::roundToInt ((lfo * repeatsModDepth) * static_cast<float> (repeats));
    // 4 repeats at depth 0.5 and LFO 1 become 6. At 0 the capture restarts after each frame, so
    // finite input passes straight through.
    return juce::jlimit (0, 1024, repeats + added);
}

StutterBuffer::Modulated StutterBuffer::modulatedFor (float lfo) const noexcept
{
    return { sliceLengthFor (lfo), effectiveRepeatsFor (lfo), speedRatio + lfo * speedModDepth * speedRatio };
}

float StutterBuffer::process (float sample, float lfo) noexcept
{
    float* channels[] = { &sample };
    processBlock (channels, 1, &lfo, 1);
    return sample;
}

void StutterBuffer::processBlock (float* const* channels, int numChannels, const float* lfo, int numSamples) noexcept
{
    if (capacity == 0 || numChannels <= 0)
        return;

    if (numChannels == 1)
        processChannels<1> (channels, lfo, numSamples, nullptr);
    else
        processChannels<2> (channels, lfo, numSamples, nullptr);
}

void StutterBuffer::processBlockOnGrid (float* const* channels, int numChannels, const float* lfo, int numSamples,
                                        const SongCycles& grid) noexcept
{
    if (capacity == 0 || numChannels <= 0)
        return;

    if (numChannels == 1)
        processChannels<1> (channels, lfo, numSamples, &grid);
    else
        processChannels<2> (channels, lfo, numSamples, &grid);
}

template <int channelCount>
void StutterBuffer::processChannels (float* const* channels, const float* lfo, int numSamples, const SongCycles* grid) noexcept
{
    // Without modulation the slice, repeats and speed hold for the whole block.
    const auto modulated = isModulatedBy (sizeModDepth, repeatsModDepth, speedModDepth);
    auto settings = modulatedFor (0.0f);
    auto* frames = buffer.data();
    // In a local, which the channels' stores cannot overwrite, the read position stays in a register.
    auto position = readPosition;

    for (int k = 0; k < numSamples; ++k)
    {
        if (modulated)
            settings = modulatedFor (lfo[k]);

        if (grid != nullptr)
        {
            if (const auto cycle = SongCycles::cycleOf (grid->at (k)); cycle != gridCycle)
            {
                gridCycle = cycle;
                recording = true;
                writeCount = 0;
                position = 0.0f;
                repeatCount = 0;
            }
        }

        // Recording comes before reading so that at speed 1 the frame just stored is the one
        // played, and the first pass sounds like the input.
        if (recording)
        {
            // A non-finite sample would otherwise be replayed for the rest of the cycle.
            if (writeCount < capacity)
                for (int c = 0; c < channelCount; ++c)
                {
                    const auto sample = channels[c][k];
                    frames[writeCount * maxChannels + c] = std::isfinite (sample) ? sample : 0.0f;
                }

            ++writeCount;
            recording = writeCount < settings.sliceLength;
        }

        // The wrapping below leaves the position at 0 or above and under the capacity, so this
        // index stays inside the buffer.
        const auto index = static_cast<int> (position);
        const auto fraction = position - static_cast<float> (index);
        const auto* frame = frames + index * maxChannels;
        const auto hasNext = index + 1 < capacity;

        for (int c = 0; c < channelCount; ++c)
        {
            const auto current = frame[c];
            const auto next = hasNext ? frame[maxChannels + c] : 0.0f;
            channels[c][k] = current + fraction * (next - current);
        }

        position += settings.speed;

        // The overshoot is dropped, so a forward pass starts exactly on frame 0: slice 100 at
        // speed 1.5 plays 67 positions, from 0 to 99, and 100.5 wraps.
        if (position >= static_cast<float> (settings.sliceLength))
        {
            position = 0.0f;
            ++repeatCount;
        }
        else if (position < 0.0f)
        {
            // An empty slice wraps to its start rather than before the buffer.
            position = static_cast<float> (std::max (settings.sliceLength - 1, 0));
            ++repeatCount;
        }

        // Slice 4 with 2 repeats at speed 1 lasts 8 samples. The test is not for equality because
        // modulation can drop the repeats below the count already reached.
        if (repeatCount >= settings.effectiveRepeats)
        {
            recording = true;
            writeCount = 0;
            position = 0.0f;
            repeatCount = 0;
        }
    }

    readPosition = position;
}
} // namespace quaventa
