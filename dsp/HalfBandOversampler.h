#pragma once

#include <array>
#include <vector>

namespace quaventa
{
/** Raises one or two channels to two or four times the sample rate and brings them back, through
    linear-phase polyphase half-band filters: one for 2x, two in cascade for 4x. Linear phase keeps
    the oversampled path a pure delay in the audible band, so the dry signal, delayed by the same
    whole number of samples, mixes with it without colouring the sound. Both factors take the
    same time there and back, so switching between them never moves the audio in time. */
class HalfBandOversampler
{
public:
    static constexpr int maxChannels = 2;

    /** Taps on each side of the centre in the odd branch of each stage's filter. */
    static constexpr int firstStageHalfTaps = 20;
    static constexpr int secondStageHalfTaps = 6;

    /** Samples at the base rate that a signal takes up and back down, at either factor. */
    static constexpr int latencySamples = (2 * firstStageHalfTaps - 1) + secondStageHalfTaps;

    /** Allocates for blocks of up to maximumBlockSize samples at the base rate; factor is 2 or 4. */
    void prepare (int factor, int maximumBlockSize);

    /** Clears the filters' histories; allocates nothing. */
    void reset() noexcept;

    int getFactor() const noexcept { return factor; }

    /** Fills the oversampled block (factor x numSamples per channel) from the input and returns
        its channels, to be processed in place before downsample(). */
    float* const* upsample (const float* const* input, int numChannels, int numSamples) noexcept;

    /** Brings the oversampled block back to numSamples samples per channel. */
    void downsample (float* const* output, int numChannels, int numSamples) noexcept;

    /** The response of a stage's filter as full-rate taps, centre included, for tests and tools. */
    static std::vector<double> stageTaps (int halfTaps);

private:
    /** One doubling: a half-band filter of 4 x halfTaps - 1 taps whose centre tap is 1/2 and whose
        other even taps vanish, so each output needs only the odd branch. */
    class Stage
    {
    public:
        void prepare (int halfTaps, int delayAtHighRate, int maximumInputSamples);
        void reset() noexcept;

        /** numSamples in, 2 x numSamples out. */
        void up (int channel, const float* input, float* output, int numSamples) noexcept;

        /** 2 x numSamples in, numSamples out, after the delay given at preparation. */
        void down (int channel, const float* input, float* output, int numSamples) noexcept;

    private:
        int halfTaps = 0;
        int upHistory = 0;
        int downHistory = 0;
        std::vector<float> branch;
        std::array<std::vector<float>, maxChannels> upBuffers;
        std::array<std::vector<float>, maxChannels> downBuffers;
    };

    int factor = 2;
    Stage first;
    Stage second;
    std::array<std::vector<float>, maxChannels> twice;
    std::array<std::vector<float>, maxChannels> fourTimes;
    std::array<float*, maxChannels> oversampled {};
};
} // namespace quaventa
