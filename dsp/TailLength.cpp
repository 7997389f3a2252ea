#include "TailLength.h"

#include "NoteLengths.h"

#include <cmath>
#include <limits>

namespace quaventa
{
namespace
{
    /** Echoes and rings count until they are this far below full scale: 120 dB, which keeps them
        under -100 dBFS even after the amp's +6 dB and a resonant filter's peak. */
    constexpr double inaudibleLevel = 1.0e-6;

    /** Beyond this a tail is reported as infinite; it also keeps a host's count of tail samples
        within 32 bits at any sample rate up to 1 MHz. */
    constexpr double longestFiniteTail = 1800.0;

    double stutterTail (const EngineSettings& s, float bpm)
    {
        const auto sliceMs = s.bufferSync ? noteLengthMs (s.bufferSyncedSize, bpm) : s.bufferSizeMs;
        const auto modulated = StutterBuffer::isModulatedBy (s.bufferSizeModDepth, s.bufferRepeatsModDepth, s.bufferSpeedModDepth);

        // The speed parameter's steps land a hair off 1, which still passes the input through.
        const auto inputSpeed = std::abs (s.bufferSpeedRatio - 1.0f) < 0.0005f;

        if (s.bufferRepeats <= 1 && inputSpeed && ! modulated)
            return 0.0; // one pass at the input's speed: the input itself

        const auto slowestSpeed = std::abs (static_cast<double> (s.bufferSpeedRatio)) * (1.0 - s.bufferSpeedModDepth);

        if (slowestSpeed <= 0.0)
            return std::numeric_limits<double>::infinity();

        const auto longestSliceSeconds = sliceMs * 0.001 * (1.0 + s.bufferSizeModDepth);
        const auto mostPasses = std::round (s.bufferRepeats * (1.0 + s.bufferRepeatsModDepth));

        // The cycle in progress, and the next one: it captures silence, but while LFO 1 lengthens
        // its slice, its passes read older audio beyond the capture.
        constexpr double cycles = 2.0;
        return cycles * mostPasses * longestSliceSeconds / slowestSpeed;
    }

    double filterTail (const EngineSettings& s)
    {
        if (s.filterType == 0)
            return 0.0;

        // The state-variable filter's ring decays at damping x pi x cutoff nepers per second; the
        // lowest cutoff rings longest, and modulation can take the cutoff down to 20 Hz.
        const auto lowestCutoff = s.filterCutoffModDepth > 0.0f ? 20.0 : std::max (20.0, static_cast<double> (s.filterCutoffHz));
        const auto damping = 2.0 - MultimodeFilter::qAtFullResonance * s.filterResonance;
        return -std::log (inaudibleLevel) / (damping * juce::MathConstants<double>::pi * lowestCutoff);
    }

    double delayTail (const EngineSettings& s, float bpm)
    {
        const auto timeMs = s.delaySync ? noteLengthMs (s.delaySyncedTime, bpm) : s.delayTimeMs;
        const auto longestReach = s.delaySync ? 2.0 * longestNoteMs * 0.001 : 2.0;
        const auto longestEchoSeconds = std::min (longestReach, timeMs * 0.001 * (1.0 + s.delayTimeModDepth));

        // Stored echoes are at most full scale (the loop's clipper) and lose at least the loop gain
        // on every round (the clipper never amplifies).
        const auto loopGain = DelayLine::loopGainCeiling * s.delayFeedback;
        const auto furtherEchoes = loopGain > 0.0 ? std::ceil (std::log (inaudibleLevel) / std::log (loopGain)) : 0.0;
        return (1.0 + furtherEchoes) * longestEchoSeconds;
    }
} // namespace

double tailLengthSeconds (const EngineSettings& settings, float bpm) noexcept
{
    const auto total = stutterTail (settings, bpm) + filterTail (settings) + delayTail (settings, bpm);
    return total <= longestFiniteTail ? total : std::numeric_limits<double>::infinity();
}
} // namespace quaventa
