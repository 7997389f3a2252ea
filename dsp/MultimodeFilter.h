#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace quaventa
{
enum class FilterType
{
    off = 0,
    lowPass,
    highPass,
    bandPass,
    notch
};

/** Nonlinear state-variable filter run at four times the sample rate, with saturation in its
    band-pass path and all four responses available at once. It holds the states of two channels;
    a single channel uses the first. */
class MultimodeFilter
{
public:
    static constexpr int maxChannels = 2;

    struct Outputs
    {
        double low = 0.0;
        double high = 0.0;
        double band = 0.0;
        double notch = 0.0;
    };

    void prepare (double sampleRate) noexcept;

    /** The frequency coefficient of a cutoff in Hz. It depends only on the cutoff and the sample
        rate, so the two channels share one. */
    static double coefficientFor (float cutoffHz, double sampleRate) noexcept;

    /** One step of the first channel; cutoff in Hz, q from 0 (resonance 0) to 1.6 (resonance 100 %). */
    Outputs process (float input, float cutoffHz, float q) noexcept;
    Outputs processWithCoefficient (float input, double coefficient, float q) noexcept;

    /** Runs one step of the first channel and picks the output of the given type (the input
        itself when off); resonance from 0 to 1. */
    float processSample (float input, float cutoffHz, float resonance, FilterType type) noexcept;
    float processSampleWithCoefficient (float input, double coefficient, float resonance, FilterType type) noexcept;

    /** The band state's fold before saturation: values beyond +-1 are bent back towards it. */
    static double foldBand (double band) noexcept;

    /** Filters one or two channels in place; coefficientAt (k) gives the coefficient both
        channels use at sample k. Working it out inside this loop lets the processor do so while
        the filter's serial chain runs. */
    template <typename CoefficientAt>
    void processBlock (float* const* channels, int numChannels, CoefficientAt&& coefficientAt,
                       int numSamples, float resonance, FilterType type) noexcept
    {
        const auto channelCount = std::min (numChannels, maxChannels);
        const auto damping = dampingFor (resonance * 1.6f);
        // Any other selector passes the input on, as "off" does; the states run in every case.
        const auto passesInput = type < FilterType::lowPass || type > FilterType::notch;

        if (channelCount <= 0)
            return;

        for (int k = 0; k < numSamples; ++k)
        {
            std::array<double, maxChannels> inputs {};

            for (int c = 0; c < channelCount; ++c)
                inputs[static_cast<size_t> (c)] = finiteInput (channels[c][k]);

            stepChannels (inputs, channelCount, coefficientAt (k), damping);

            for (int c = 0; c < channelCount && ! passesInput; ++c)
                channels[c][k] = static_cast<float> (states[static_cast<size_t> (c)].output (type));
        }
    }

private:
    struct State
    {
        double low = 0.0;
        double high = 0.0;
        double band = 0.0;
        double notch = 0.0;
        double bandSat = 0.0;
        double lowState = 0.0;

        void subStep (double input, double coefficient, double damping) noexcept;
        double output (FilterType type) const noexcept;
    };

    void stepChannels (const std::array<double, maxChannels>& inputs, int channelCount,
                       double coefficient, double damping) noexcept;

    static double dampingFor (float q) noexcept { return 2.0 - std::clamp (static_cast<double> (q), 0.0, 2.0); }

    /** Non-finite input would stay in the integrators for ever. */
    static double finiteInput (float input) noexcept { return std::isfinite (input) ? static_cast<double> (input) : 0.0; }

    double sampleRate = 44100.0;
    std::array<State, maxChannels> states;
};
} // namespace quaventa
