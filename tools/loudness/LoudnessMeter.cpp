/*
 * Feeds the audio to libebur128 in interleaved chunks and returns its gated overall loudness, or
 * NaN when the set-up or the final query fails, which keeps failure distinct from the minus
 * infinity of silence.
 */
#include "LoudnessMeter.h"

#include <ebur128.h>
#include <limits>
#include <memory>
#include <vector>

namespace quaventa::loudness
{
double LoudnessMeter::integratedLoudness (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto channels = static_cast<unsigned> (audio.getNumChannels());
    // ebur128_destroy wants the address of a pointer, so the deleter passes that of its own copy.
    const auto destroy = [] (ebur128_state* s)
    { ebur128_destroy (&s); };
    const std::unique_ptr<ebur128_state, decltype (destroy)> state (
        ebur128_init (channels, static_cast<unsigned long> (sampleRate), EBUR128_MODE_I), destroy);

    if (state == nullptr)
        return std::numeric_limits<double>::quiet_NaN();

    constexpr int chunk = 4096;
    std::vector<float> interleaved (static_cast<size_t> (chunk) * channels);

    for (int start = 0; start < audio.getNumSamples(); start += chunk)
    {
        // The last chunk may be shorter: 10000 samples go in as 4096, 4096 and 1808.
        const auto frames = std::min (chunk, audio.getNumSamples() - start);

        for (int n = 0; n < frames; ++n)
            for (unsigned c = 0; c < channels; ++c)
                interleaved[static_cast<size_t> (n) * channels + c] = audio.getSample (static_cast<int> (c), start + n);

        ebur128_add_frames_float (state.get(), interleaved.data(), static_cast<size_t> (frames));
    }

    double loudness = 0.0;

    if (ebur128_loudness_global (state.get(), &loudness) != EBUR128_SUCCESS)
        return std::numeric_limits<double>::quiet_NaN();

    return loudness;
}
} // namespace quaventa::loudness
