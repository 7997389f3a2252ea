/*
 * Measures folded distortion by taking an unwindowed FFT of the signal's start, striking out DC
 * and the multiples of the sine's bin, and comparing the sum of the rest with the sine's own
 * power. Callers should generate the sine at the frequency binFrequency returns, since
 * aliasDecibels rounds to a bin and leakage would count as folded energy.
 */
#include "AliasMeter.h"

#include <cmath>
#include <complex>
#include <stdexcept>

namespace quaventa
{
namespace
{
    /** An in-place radix-2 FFT. */
    void transform (std::vector<std::complex<double>>& values)
    {
        const auto size = values.size();

        // Bit-reversal order, which the in-place passes below need; j counts with its bits
        // mirrored, so for size 8, i = 1, 2, 3 gives j = 4, 2, 6.
        for (size_t i = 1, j = 0; i < size; ++i)
        {
            auto bit = size >> 1;

            for (; (j & bit) != 0; bit >>= 1)
                j ^= bit;

            j ^= bit;

            // Swapping only when i < j keeps a pair from being swapped back.
            if (i < j)
                std::swap (values[i], values[j]);
        }

        for (size_t length = 2; length <= size; length <<= 1)
        {
            const auto angle = -2.0 * 3.141592653589793 / static_cast<double> (length);
            const std::complex<double> step (std::cos (angle), std::sin (angle));

            for (size_t start = 0; start < size; start += length)
            {
                std::complex<double> twiddle (1.0, 0.0);

                for (size_t k = 0; k < length / 2; ++k)
                {
                    const auto even = values[start + k];
                    const auto odd = values[start + k + length / 2] * twiddle;
                    values[start + k] = even + odd;
                    values[start + k + length / 2] = even - odd;
                    twiddle *= step;
                }
            }
        }
    }
} // namespace

double AliasMeter::binFrequency (double frequency, double sampleRate) noexcept
{
    return std::round (frequency * windowLength / sampleRate) * sampleRate / windowLength;
}

std::vector<double> AliasMeter::powerSpectrum (const std::vector<float>& signal)
{
    if (signal.size() < static_cast<size_t> (windowLength))
        throw std::invalid_argument ("the signal is shorter than the window");

    std::vector<std::complex<double>> values (signal.begin(), signal.begin() + windowLength);
    transform (values);
    // Real input mirrors its upper half, so bins 0 to Nyquist suffice.
    std::vector<double> power (windowLength / 2 + 1);

    for (size_t bin = 0; bin < power.size(); ++bin)
        power[bin] = std::norm (values[bin]);

    return power;
}

double AliasMeter::aliasDecibels (const std::vector<float>& signal, double frequency, double sampleRate)
{
    const auto power = powerSpectrum (signal);
    const auto fundamental = static_cast<size_t> (std::lround (frequency * windowLength / sampleRate));
    const auto nyquistBin = power.size() - 1;
    std::vector<bool> ownHarmonic (power.size(), false);
    ownHarmonic[0] = true;

    // For bin 9799 this marks 9799, 19598 and 29397; the fourth harmonic, 39196, folds to 26340
    // and stays counted. A fundamental of 0 would otherwise loop forever.
    for (auto bin = fundamental; bin > 0 && bin <= nyquistBin; bin += fundamental)
        ownHarmonic[bin] = true;

    double folded = 0.0;

    for (size_t bin = 0; bin < power.size(); ++bin)
        if (! ownHarmonic[bin])
            folded += power[bin];

    // The floor keeps the logarithm finite when nothing folded.
    return 10.0 * std::log10 (std::max (folded, 1.0e-30) / power[fundamental]);
}
} // namespace quaventa
