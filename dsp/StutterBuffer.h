#pragma once

#include "SongPosition.h"
#include <limits>
#include <vector>

namespace quaventa
{
/** Captures a slice of the input and replays it a number of times at a speed ratio
    (negative plays backwards) before capturing the next slice. Both channels receive the same
    settings and modulation, so they share one capture and playback position and run in lockstep. */
class StutterBuffer
{
public:
    static constexpr int maxChannels = 2;

    /** Allocates room for the longest slice, a bar at 30 bpm doubled by modulation, then resets.
        Blocks of any length are processed, so the block size is not needed. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Forgets the capture and starts recording afresh; allocates nothing. */
    void reset() noexcept;

    void setParameters (float sizeMs, float speedRatio, int repeats,
                        float sizeModDepth, float repeatsModDepth, float speedModDepth) noexcept;

    /** One sample of the first channel; lfo is the modulation value in [-1, 1]. */
    float process (float sample, float lfo) noexcept;

    /** One or two channels in place; lfo holds a modulation value in [-1, 1] for each sample. */
    void processBlock (float* const* channels, int numChannels, const float* lfo, int numSamples) noexcept;

    /** As processBlock, and a new capture cycle also begins wherever the song's grid of cycles
        starts one, so the same place in the song always captures the same audio. */
    void processBlockOnGrid (float* const* channels, int numChannels, const float* lfo, int numSamples,
                             const SongCycles& grid) noexcept;

    /** The next sample processed on the grid starts a new cycle, wherever it falls: for a song
        that has jumped or has just started. */
    void forgetGrid() noexcept { gridCycle = std::numeric_limits<long long>::min(); }

    /** Whether LFO 1 moves anything: with no depth the slice stays as set for a whole block. */
    static bool isModulatedBy (float sizeModDepth, float repeatsModDepth, float speedModDepth) noexcept
    {
        return sizeModDepth != 0.0f || repeatsModDepth != 0.0f || speedModDepth != 0.0f;
    }

    int sliceLengthFor (float lfo) const noexcept;
    int effectiveRepeatsFor (float lfo) const noexcept;

private:
    struct Modulated
    {
        int sliceLength;
        int effectiveRepeats;
        float speed;
    };

    Modulated modulatedFor (float lfo) const noexcept;

    template <int channelCount>
    void processChannels (float* const* channels, const float* lfo, int numSamples, const SongCycles* grid) noexcept;

    float size = 1.0f;
    float speedRatio = 1.0f;
    int repeats = 2;
    float sizeModDepth = 0.0f;
    float repeatsModDepth = 0.0f;
    float speedModDepth = 0.0f;

    double sampleRate = 44100.0;
    int capacity = 0;
    // The channels interleaved, so one position reads both.
    std::vector<float> buffer;
    int writeCount = 0;
    float readPosition = 0.0f;
    int repeatCount = 0;
    bool recording = true;
    long long gridCycle = std::numeric_limits<long long>::min();
};
} // namespace quaventa
