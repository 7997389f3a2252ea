#include "MultimodeFilter.h"

#include "PreciseTanh.h"
#include <algorithm>
#include <cmath>

namespace quaventa
{
void MultimodeFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    low = high = band = notch = bandSat = lowState = 0.0;
}

double MultimodeFilter::coefficientFor (float cutoffHz, double sampleRate) noexcept
{
    // The Chamberlin coefficient at four times the sample rate.
    const double fc = std::clamp (static_cast<double> (cutoffHz), 20.0, 20000.0);
    return 2.0 * std::sin (3.141592653589793 * fc / (4.0 * sampleRate));
}

double MultimodeFilter::foldBand (double band) noexcept
{
    // b - b^3/6 turns at +-sqrt(2) and reverses sign beyond sqrt(6), where a hot input would latch
    // the state into endless growth. Limiting to the turning point first keeps the fold bounded
    // (|fold| <= 0.943) and leaves every value within +-sqrt(2) as it was.
    constexpr double turningPoint = 1.4142135623730951;

    if (std::abs (band) <= 1.0)
        return band;

    const double limited = std::clamp (band, -turningPoint, turningPoint);
    return limited - limited * limited * limited / 6.0;
}

MultimodeFilter::Outputs MultimodeFilter::process (float input, float cutoffHz, float q) noexcept
{
    return processWithCoefficient (input, coefficientFor (cutoffHz, sampleRate), q);
}

MultimodeFilter::Outputs MultimodeFilter::processWithCoefficient (float input, double g, float q) noexcept
{
    // Non-finite input would stay in the integrators for ever.
    const double x = std::isfinite (input) ? static_cast<double> (input) : 0.0;
    const double damping = 2.0 - std::clamp (static_cast<double> (q), 0.0, 2.0);

    for (int subStep = 0; subStep < 4; ++subStep)
    {
        band = foldBand (band);

        low = lowState + g * bandSat;
        high = x - low - damping * bandSat / std::sqrt (bandSat * bandSat + 1.0);
        const double newBandSat = preciseTanh (band);
        band = g * high + bandSat;
        bandSat = newBandSat;
        lowState = low;
        notch = low + high;
    }

    return { low, high, band, notch };
}

float MultimodeFilter::processSample (float input, float cutoffHz, float resonance, FilterType type) noexcept
{
    return processSampleWithCoefficient (input, coefficientFor (cutoffHz, sampleRate), resonance, type);
}

float MultimodeFilter::processSampleWithCoefficient (float input, double coefficient, float resonance, FilterType type) noexcept
{
    const auto outputs = processWithCoefficient (input, coefficient, resonance * 1.6f);

    switch (type)
    {
        case FilterType::lowPass:
            return static_cast<float> (outputs.low);
        case FilterType::highPass:
            return static_cast<float> (outputs.high);
        case FilterType::bandPass:
            return static_cast<float> (outputs.band);
        case FilterType::notch:
            return static_cast<float> (outputs.notch);
        case FilterType::off:
            break;
    }

    return input;
}
} // namespace quaventa
