#pragma once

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
    band-pass path and all four responses available at once. */
class MultimodeFilter
{
public:
    struct Outputs
    {
        double low = 0.0;
        double high = 0.0;
        double band = 0.0;
        double notch = 0.0;
    };

    void prepare (double sampleRate) noexcept;

    /** The frequency coefficient of a cutoff in Hz. It depends only on the cutoff and the sample
        rate, so the two channels' filters can share one. */
    static double coefficientFor (float cutoffHz, double sampleRate) noexcept;

    /** One step of the state; cutoff in Hz, q from 0 (resonance 0) to 1.6 (resonance 100 %). */
    Outputs process (float input, float cutoffHz, float q) noexcept;
    Outputs processWithCoefficient (float input, double coefficient, float q) noexcept;

    /** Runs one step and picks the output of the given type (the input itself when off);
        resonance from 0 to 1. */
    float processSample (float input, float cutoffHz, float resonance, FilterType type) noexcept;
    float processSampleWithCoefficient (float input, double coefficient, float resonance, FilterType type) noexcept;

    /** The band state's fold before saturation: values beyond +-1 are bent back towards it. */
    static double foldBand (double band) noexcept;

private:
    double sampleRate = 44100.0;
    double low = 0.0;
    double high = 0.0;
    double band = 0.0;
    double notch = 0.0;
    double bandSat = 0.0;
    double lowState = 0.0;
};
} // namespace quaventa
