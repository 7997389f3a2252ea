#pragma once

#include "ChainOrder.h"
#include "DelayLine.h"
#include "Lfo.h"
#include "MultimodeFilter.h"
#include "OnePoleSmoother.h"
#include "OversampledSection.h"
#include "SongFollower.h"
#include "SongPosition.h"
#include "StutterBuffer.h"
#include <array>
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace quaventa
{
/** Everything the engine needs from the parameters for one block, in plain units
    (depths, feedback, mix, resonance and dry/wet as 0 to 1). It has no defaults of its own: the
    parameters' defaults live in the parameter table, and the processor fills every field. */
struct EngineSettings
{
    float bufferSizeMs;
    float bufferSpeedRatio;
    int bufferRepeats;
    float bufferSizeModDepth;
    float bufferRepeatsModDepth;
    float bufferSpeedModDepth;

    std::array<LfoSettings, 3> lfos;

    int filterType;
    float filterCutoffHz;
    float filterResonance;
    float filterCutoffModDepth;

    float delayTimeMs;
    float delayFeedback;
    float delayMix;
    float delayTimeModDepth;

    float ampDb;
    float dryWet;
    int chainOrder;

    bool followSong;
    bool bufferSync;
    int bufferSyncedSize; // a note value, 0 for "1 BAR"
    bool delaySync;
    int delaySyncedTime;

    int oversampling; // 1, 2 or 4: the rate of the filter and the clippers, as a multiple
};

/** seed + offset, wrapping round as unsigned arithmetic does: a seed near the largest integer (a
    stored state's, a user's) must not overflow. Where nothing wraps, it is the plain sum. */
constexpr juce::int64 offsetSeed (juce::int64 seed, juce::int64 offset) noexcept
{
    return static_cast<juce::int64> (static_cast<juce::uint64> (seed) + static_cast<juce::uint64> (offset));
}

/** The stereo effect chain: three LFOs, the buffer, filter and delay stages in a chosen order,
    then amp, soft clipper and dry/wet. Knows nothing of hosts or parameters. Each stage runs
    over the whole block before the next, since none feeds an earlier one. */
class SoundEngine
{
public:
    static constexpr int maxChannels = 2;

    /** The smoothed values (delay time and mix, amp, dry/wet) start from startSettings, the
        settings the first block is expected to bring, so it does not glide. */
    SoundEngine (juce::NormalisableRange<float> cutoffRange, const EngineSettings& startSettings);

    /** Allocates every buffer, then starts from silence; nothing allocates after this. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Silences every stage and restarts the LFOs, as prepare does; allocates nothing. */
    void reset() noexcept;

    /** Processes the channels in place. Longer blocks than prepared run in prepared-size chunks.
        With followSong set and the song playing, the LFOs and the buffer stage's cycles take their
        places from the song's position. */
    void process (float* const* channels, int numChannels, int numSamples,
                  const EngineSettings& settings, float bpm, const SongPosition& song = {}) noexcept;

    /** Takes an oversampling factor at once, with no fade: for a fresh start, after prepare. Later
        changes, through the settings, fade from one factor to the next. */
    void startAtOversampling (int factor) noexcept;

    /** The samples by which the output follows the input: the oversampling filters' delay once a
        factor above 1 has been taken, until a fresh start (prepare, reset, startAtOversampling)
        at factor 1; 0 otherwise. */
    int getLatencySamples() const noexcept { return latencySamples; }

    /** The latency of every oversampled factor. */
    static constexpr int oversampledLatencySamples = 2 * OversampledSection::latencySamples;

    /** Makes the LFOs' random waves repeatable: each LFO draws from its own sequence of this seed. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** The seed of the random values drawn while following the song; each LFO has its own. */
    void setSongSeed (juce::int64 seed) noexcept;

private:
    void processChunk (float* const* channels, int numChannels, int offset, int numSamples,
                       const EngineSettings& settings, float bpm, const SongPosition* song) noexcept;
    void applySettings (const EngineSettings& settings, float bpm) noexcept;
    SongPosition followSong (const SongPosition& song) noexcept;
    SongCycles bufferGridFor (const EngineSettings& settings, const SongPosition& song) const noexcept;
    void clearBlockState() noexcept;
    void runFilter (float* const* signal, int numChannels, int numSamples, const EngineSettings& settings) noexcept;
    float modulatedCutoff (float knobPosition, float lfo, float depth) const noexcept;
    double coefficientFor (float cutoff) noexcept;
    void fillDelayMix (int numSamples) noexcept;
    void runStage (Stage stage, float* const* signal, int numChannels, int numSamples, const EngineSettings& settings,
                   const SongPosition* song) noexcept;
    void applyOutputStage (float* const* channels, int numChannels, int offset, int numSamples) noexcept;
    void followOversampling (int factor) noexcept;
    void updateAlignment (bool freshStart) noexcept;
    MultimodeFilter& filterAt (int factor) noexcept;
    void clip (float* const* signal, int numChannels, int numSamples, int factor) noexcept;
    void mixWithDelayedDry (float* const* channels, int numChannels, int offset, int numSamples) noexcept;

    juce::NormalisableRange<float> cutoffRange;
    double sampleRate = 44100.0;
    int maximumBlockSize = 0;

    std::array<Lfo, 3> lfos;
    juce::AudioBuffer<float> lfoBuffer;
    StutterBuffer bufferStage;
    MultimodeFilter filter;
    // Each oversampled factor's filter; a fade runs two factors side by side.
    MultimodeFilter filterAtTwice;
    MultimodeFilter filterAtFourTimes;
    OversampledSection filterSection;
    OversampledSection clipperSection;
    int latencySamples = 0;
    DelayLine delay;
    DelaySettings delaySettings;

    SongFollower songFollower;

    OnePoleSmoother delayMixSmoother;
    OnePoleSmoother ampSmoother;
    OnePoleSmoother dryWetSmoother;

    // Per-block work: the signal through the stages, and what every sample of the block shares.
    juce::AudioBuffer<float> processed;
    std::vector<float> delayMix;
    std::vector<float> cutoffs;
    std::vector<float> gains;
    // The input, kept for as long as the latency, so the dry signal can follow the wet one.
    std::array<std::vector<float>, maxChannels> dryHistory;
    float coefficientCutoff = -1.0f;
    double coefficient = 0.0;
};
} // namespace quaventa
