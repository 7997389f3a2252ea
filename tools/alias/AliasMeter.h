#pragma once

#include <vector>

namespace quaventa
{
/** How much of a sine's distortion folds back below the Nyquist frequency instead of landing on its
    own harmonics. The sine sits exactly on a bin of a window of windowLength samples, so every
    harmonic, folded or not, falls on a bin too and nothing leaks between them. */
class AliasMeter
{
public:
    static constexpr int windowLength = 1 << 16;

    /** The nearest frequency to the one asked for that falls exactly on a bin. */
    static double binFrequency (double frequency, double sampleRate) noexcept;

    /** The energy outside the sine's own harmonics below Nyquist (and DC), relative to the
        sine's, in dB, over the first windowLength samples of signal. */
    static double aliasDecibels (const std::vector<float>& signal, double frequency, double sampleRate);

private:
    static std::vector<double> powerSpectrum (const std::vector<float>& signal);
};
} // namespace quaventa
