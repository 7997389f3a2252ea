#include "ReferenceSignals.h"

#include <cmath>

namespace quaventa::loudness::ReferenceSignals
{
namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;
    constexpr double beatSeconds = 0.5; // 120 BPM

    /** A small, fully specified noise source (xorshift32): the same numbers everywhere. */
    class Noise
    {
    public:
        explicit Noise (juce::uint32 seed)
            : state (seed) {}

        float next() noexcept
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return static_cast<float> (state) / 2147483648.0f - 1.0f;
        }

    private:
        juce::uint32 state;
    };

    void scaleToRms (juce::AudioBuffer<float>& buffer)
    {
        double sum = 0.0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                sum += static_cast<double> (buffer.getSample (c, n)) * buffer.getSample (c, n);

        const auto rms = std::sqrt (sum / (buffer.getNumChannels() * buffer.getNumSamples()));

        if (rms > 0.0)
            buffer.applyGain (static_cast<float> (juce::Decibels::decibelsToGain (static_cast<double> (rmsDecibels)) / rms));
    }

    void addKick (juce::AudioBuffer<float>& out, int start, double rate)
    {
        double phase = 0.0;
        const auto length = static_cast<int> (0.35 * rate);

        for (int n = 0; n < length && start + n < out.getNumSamples(); ++n)
        {
            const auto t = n / rate;
            phase += 2.0 * pi * (45.0 + 90.0 * std::exp (-t * 30.0)) / rate;
            const auto value = static_cast<float> (0.9 * std::sin (phase) * std::exp (-t * 9.0));

            for (int c = 0; c < out.getNumChannels(); ++c)
                out.addSample (c, start + n, value);
        }
    }

    void addSnare (juce::AudioBuffer<float>& out, int start, double rate, Noise& noise)
    {
        // Noise through a one-pole band (high-pass then low-pass), with a short 190 Hz body.
        float low = 0.0f, previous = 0.0f, high = 0.0f;
        const auto length = static_cast<int> (0.22 * rate);
        const auto lowCoefficient = static_cast<float> (std::exp (-2.0 * pi * 5000.0 / rate));
        const auto highCoefficient = static_cast<float> (std::exp (-2.0 * pi * 900.0 / rate));

        for (int n = 0; n < length && start + n < out.getNumSamples(); ++n)
        {
            const auto t = n / rate;
            const auto x = noise.next();
            high = highCoefficient * (high + x - previous);
            previous = x;
            low = lowCoefficient * low + (1.0f - lowCoefficient) * high;
            const auto body = 0.4 * std::sin (2.0 * pi * 190.0 * t) * std::exp (-t * 35.0);
            const auto value = static_cast<float> ((0.8 * low * 3.0 + body) * std::exp (-t * 18.0));

            for (int c = 0; c < out.getNumChannels(); ++c)
                out.addSample (c, start + n, value * (c == 0 ? 1.0f : 0.9f));
        }
    }

    void addHat (juce::AudioBuffer<float>& out, int start, double rate, Noise& noise, double decay, float level)
    {
        float previous = 0.0f, high = 0.0f;
        const auto length = static_cast<int> (6.0 / decay * rate);
        const auto coefficient = static_cast<float> (std::exp (-2.0 * pi * 7000.0 / rate));

        for (int n = 0; n < length && start + n < out.getNumSamples(); ++n)
        {
            const auto x = noise.next();
            high = coefficient * (high + x - previous);
            previous = x;
            const auto value = level * high * static_cast<float> (std::exp (-n / rate * decay));

            for (int c = 0; c < out.getNumChannels(); ++c)
                out.addSample (c, start + n, value * (c == 0 ? 0.8f : 1.0f));
        }
    }
} // namespace

juce::AudioBuffer<float> drumLoop (double sampleRate, double seconds)
{
    juce::AudioBuffer<float> out (2, static_cast<int> (seconds * sampleRate));
    out.clear();
    Noise noise (0x51a7e5u);

    const auto sampleAt = [&] (int bar, double beat)
    { return static_cast<int> (std::lround ((bar * 4.0 + beat) * beatSeconds * sampleRate)); };

    const auto bars = static_cast<int> (std::ceil (seconds / (4.0 * beatSeconds)));

    for (int bar = 0; bar < bars; ++bar)
    {
        const auto second = bar % 2 == 1;

        for (const auto beat : { 0.0, 1.5, 2.0 })
            addKick (out, sampleAt (bar, beat), sampleRate);

        if (second)
            addKick (out, sampleAt (bar, 3.5), sampleRate);

        for (const auto beat : { 1.0, 3.0 })
            addSnare (out, sampleAt (bar, beat), sampleRate, noise);

        for (int eighth = 0; eighth < 8; ++eighth)
        {
            const auto open = second && eighth == 7;
            addHat (out, sampleAt (bar, eighth * 0.5), sampleRate, noise, open ? 12.0 : 60.0, open ? 0.35f : 0.25f);
        }
    }

    scaleToRms (out);
    return out;
}

juce::AudioBuffer<float> sustainedChord (double sampleRate, double seconds)
{
    juce::AudioBuffer<float> out (2, static_cast<int> (seconds * sampleRate));
    out.clear();

    const double notes[] = { 130.813, 164.814, 195.998, 246.942 }; // C3 E3 G3 B3
    const double detune[] = { 0.998, 1.002 };
    const auto attack = 0.08, release = 0.3;

    for (int c = 0; c < 2; ++c)
    {
        for (const auto note : notes)
        {
            const auto frequency = note * detune[c];
            const auto partials = static_cast<int> (9000.0 / frequency);

            for (int n = 0; n < out.getNumSamples(); ++n)
            {
                const auto t = n / sampleRate;
                auto value = 0.0;

                for (int k = 1; k <= partials; ++k)
                    value += std::sin (2.0 * pi * k * frequency * t + 0.7 * k) / k;

                const auto envelope = std::min ({ 1.0, t / attack, (seconds - t) / release });
                out.addSample (c, n, static_cast<float> (value * std::max (0.0, envelope)));
            }
        }
    }

    scaleToRms (out);
    return out;
}
} // namespace quaventa::loudness::ReferenceSignals
