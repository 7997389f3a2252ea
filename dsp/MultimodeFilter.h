#pragma once

#include <array>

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

    /** Filters one or two channels in place, both with the same coefficient for each sample. */
    void processBlock (float* const* channels, int numChannels, const double* coefficients,
                       int numSamples, float resonance, FilterType type) noexcept;

private:
    struct State
    {
        double low = 0.0;
        double high = 0.0;
        double band = 0.0;
        double notch = 0.0;
        double bandSat = 0.0;
        double lowState = 0.0;

        void step (float input, double coefficient, double damping) noexcept;
        double output (FilterType type) const noexcept;
    };

    template <int channelCount>
    void processChannels (float* const* channels, const double* coefficients, int numSamples,
                          double damping, FilterType type) noexcept;

    static double dampingFor (float q) noexcept;

    double sampleRate = 44100.0;
    std::array<State, maxChannels> states;
};
} // namespace quaventa
