/*
 * Synthesises six stereo test signals sample by sample and brings each to the same RMS level.
 * Every generator starts from a cleared buffer, fills it, and calls scaleToRms last, so the
 * amplitudes inside a generator set only the balance between its parts. Noise sources, oscillator
 * phases and filter states are local to a call, so a result does not depend on what ran before it.
 * The two drum loops share one sequencer and differ only in their Kit and seed.
 */
#include "ReferenceSignals.h"

#include <array>
#include <cmath>

namespace quaventa::loudness::ReferenceSignals
{
namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;

    /** A small, fully specified noise source (xorshift32): the same numbers everywhere. */
    class Noise
    {
    public:
        // The seed must not be zero: shifts and exclusive-ors of zero stay zero, and next() would
        // return -1 for ever.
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

    /** A two-pole resonance with unit gain at 0 Hz: in a cascade, one formant of a vocal tract,
        whose peaks then stand in a natural balance. */
    class Resonator
    {
    public:
        // Changes the coefficients but leaves y1 and y2 alone, so voice() can switch vowels while
        // the resonance rings on, without a jump in the output.
        void set (double frequency, double bandwidth, double rate)
        {
            const auto r = std::exp (-pi * bandwidth / rate);
            feedback1 = 2.0 * r * std::cos (2.0 * pi * frequency / rate);
            feedback2 = -r * r;
            // For a constant input of 1 the output settles where y = gain + (feedback1 +
            // feedback2) * y, and this gain makes that y equal 1.
            gain = 1.0 - feedback1 - feedback2;
        }

        double process (double x)
        {
            const auto y = gain * x + feedback1 * y1 + feedback2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        }

    private:
        double feedback1 = 0.0, feedback2 = 0.0, gain = 0.0, y1 = 0.0, y2 = 0.0;
    };

    juce::AudioBuffer<float> silence (double sampleRate, double seconds)
    {
        juce::AudioBuffer<float> out (2, static_cast<int> (seconds * sampleRate));
        out.clear();
        return out;
    }

    void scaleToRms (juce::AudioBuffer<float>& buffer)
    {
        double sum = 0.0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                sum += static_cast<double> (buffer.getSample (c, n)) * buffer.getSample (c, n);

        // Taken over both channels together, so one gain serves both and the left-right balance is
        // kept. An RMS of 0.1 gets a gain of about 1.58, since -16 dB is about 0.158.
        const auto rms = std::sqrt (sum / (buffer.getNumChannels() * buffer.getNumSamples()));

        // Silence would divide by zero, and an empty buffer makes rms NaN, which fails this test
        // too; both are left as they are.
        if (rms > 0.0)
            buffer.applyGain (static_cast<float> (juce::Decibels::decibelsToGain (static_cast<double> (rmsDecibels)) / rms));
    }

    /** A mono source placed a little to the left. */
    void setSides (juce::AudioBuffer<float>& out, int n, double value, double rightGain)
    {
        out.setSample (0, n, static_cast<float> (value));
        out.setSample (1, n, static_cast<float> (rightGain * value));
    }

    double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    //==============================================================================
    /** The tuning of one drum kit and the two bars it plays. */
    struct Kit
    {
        // drumLoop and slowDrumLoop fill these fields by position, so moving or inserting one
        // shifts the meaning of the numbers after it.
        double bpm;
        // Kick: a sine falling from low + sweep to low, at sweepRate per second, fading at decay per second.
        double kickLow, kickSweep, kickSweepRate, kickDecay, kickSeconds;
        // Snare: noise band-passed between snareHigh-pass and snareLow-pass, with a short sine body.
        double snareBody, snareHighPass, snareLowPass;
        double hatHighPass;
        int hatsPerBeat;
        double swing; // how late the off-beat hats fall, as a fraction of their step
        // Beats counted from the start of the bar, with 0.0 as the first; element 0 serves even
        // bars and element 1 odd ones.
        std::array<std::vector<double>, 2> kicks, snares;
    };

    void addKick (juce::AudioBuffer<float>& out, int start, double rate, const Kit& kit)
    {
        double phase = 0.0;
        const auto length = static_cast<int> (kit.kickSeconds * rate);

        for (int n = 0; n < length && start + n < out.getNumSamples(); ++n)
        {
            const auto t = n / rate;
            // The phase is summed step by step because the frequency keeps changing; sin (2 pi f
            // t) with a moving f would give the wrong pitch. In drumLoop the pitch starts near 135
            // Hz and is near 78 Hz after 1/30 s.
            phase += 2.0 * pi * (kit.kickLow + kit.kickSweep * std::exp (-t * kit.kickSweepRate)) / rate;
            const auto value = static_cast<float> (0.9 * std::sin (phase) * std::exp (-t * kit.kickDecay));

            for (int c = 0; c < out.getNumChannels(); ++c)
                out.addSample (c, start + n, value);
        }
    }

    void addSnare (juce::AudioBuffer<float>& out, int start, double rate, Noise& noise, const Kit& kit, float level)
    {
        float low = 0.0f, previous = 0.0f, high = 0.0f;
        const auto length = static_cast<int> (0.22 * rate);
        const auto lowCoefficient = static_cast<float> (std::exp (-2.0 * pi * kit.snareLowPass / rate));
        const auto highCoefficient = static_cast<float> (std::exp (-2.0 * pi * kit.snareHighPass / rate));

        for (int n = 0; n < length && start + n < out.getNumSamples(); ++n)
        {
            const auto t = n / rate;
            const auto x = noise.next();
            high = highCoefficient * (high + x - previous);
            previous = x;
            low = lowCoefficient * low + (1.0f - lowCoefficient) * high;
            const auto body = 0.4 * std::sin (2.0 * pi * kit.snareBody * t) * std::exp (-t * 35.0);
            // The decay of 18 covers the body as well, so the body fades at 35 + 18 = 53 per
            // second and leaves the noise as the tail.
            const auto value = static_cast<float> ((2.4 * low + body) * std::exp (-t * 18.0)) * level;

            for (int c = 0; c < out.getNumChannels(); ++c)
                out.addSample (c, start + n, value * (c == 0 ? 1.0f : 0.9f));
        }
    }

    void addHat (juce::AudioBuffer<float>& out, int start, double rate, Noise& noise, double highPass, double decay, float level)
    {
        float previous = 0.0f, high = 0.0f;
        // Six time constants, by when the envelope is down to about 0.0025: 0.1 s at a decay of
        // 60, 0.5 s at 12.
        const auto length = static_cast<int> (6.0 / decay * rate);
        const auto coefficient = static_cast<float> (std::exp (-2.0 * pi * highPass / rate));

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

    juce::AudioBuffer<float> drums (double sampleRate, double seconds, const Kit& kit, juce::uint32 seed)
    {
        auto out = silence (sampleRate, seconds);
        // One noise stream runs through the snares and hats in the order they are added, so an
        // extra snare or a reordered loop changes the noise in the hits after it.
        Noise noise (seed);
        const auto beatSeconds = 60.0 / kit.bpm;

        // Positions are worked out from the start of the loop, so rounding does not build up. At
        // 120 BPM and 48 kHz, beat 1.5 of bar 1 falls at (4 + 1.5) * 0.5 * 48000 = 132000.
        const auto sampleAt = [&] (int bar, double beat)
        { return static_cast<int> (std::lround ((bar * 4.0 + beat) * beatSeconds * sampleRate)); };

        const auto bars = static_cast<int> (std::ceil (seconds / (4.0 * beatSeconds)));
        const auto hatsPerBar = 4 * kit.hatsPerBeat;
        const auto hatStep = 1.0 / kit.hatsPerBeat;

        for (int bar = 0; bar < bars; ++bar)
        {
            const auto pattern = bar % 2;

            for (const auto beat : kit.kicks[static_cast<size_t> (pattern)])
                addKick (out, sampleAt (bar, beat), sampleRate, kit);

            // Snares off the whole beats are soft ghost notes: the one at 3.75 in slowDrumLoop
            // plays at 0.35.
            for (const auto beat : kit.snares[static_cast<size_t> (pattern)])
                addSnare (out, sampleAt (bar, beat), sampleRate, noise, kit, std::fmod (beat, 1.0) == 0.0 ? 1.0f : 0.35f);

            for (int hat = 0; hat < hatsPerBar; ++hat)
            {
                const auto offBeat = hat % 2 == 1;
                const auto open = pattern == 1 && hat == hatsPerBar - 1;
                // With four hats per beat and a swing of 0.16, hat 1 falls at 1.16 * 0.25 = 0.29
                // beats instead of 0.25.
                const auto beat = (hat + (offBeat ? kit.swing : 0.0)) * hatStep;
                addHat (out, sampleAt (bar, beat), sampleRate, noise, kit.hatHighPass, open ? 12.0 : 60.0,
                        open ? 0.35f : (offBeat ? 0.18f : 0.25f));
            }
        }

        scaleToRms (out);
        return out;
    }

    //==============================================================================
    /** A band-limited saw as a sum of partials below the given ceiling. */
    double saw (double phase, int partials)
    {
        // Callers derive partials by dividing a ceiling in Hz by the pitch. That ceiling must lie
        // below half the sample rate, or the top partials fold back as aliases.
        auto value = 0.0;

        for (int k = 1; k <= partials; ++k)
            value += std::sin (k * phase) / k;

        return value;
    }

    /** The Rosenberg glottal pulse's derivative over one period (phase 0 to 1): the excitation of a
        voice, rich in harmonics that fall off towards the top. */
    double glottalPulse (double phase)
    {
        constexpr double opening = 0.4, closing = 0.16;

        // The pulse opens as half a cosine over 0.4 of the period and closes as a quarter cosine
        // over 0.16. The two slopes have areas of +1 and -1, so the excitation has no constant
        // offset.
        if (phase < opening)
            return pi / opening * std::sin (pi * phase / opening) * 0.5;

        if (phase < opening + closing)
            return -pi / (2.0 * closing) * std::sin (pi * (phase - opening) / (2.0 * closing));

        // The slope jumps from about -9.8 to 0 at this point, and that sharp closure supplies much
        // of the high harmonics. The remaining 0.44 of the period is silent.
        return 0.0;
    }
} // namespace

juce::AudioBuffer<float> pinkNoise (double sampleRate, double seconds)
{
    auto out = silence (sampleRate, seconds);

    for (int c = 0; c < 2; ++c)
    {
        // White noise through a bank of one-pole filters spread over the audio band, whose sum falls
        // by 3 dB per octave (within half a decibel from 10 Hz up).
        Noise noise (c == 0 ? 0x9e3779b9u : 0x7f4a7c15u);
        double b[7] = {};

        for (int n = 0; n < out.getNumSamples(); ++n)
        {
            const double white = noise.next();
            b[0] = 0.99886 * b[0] + white * 0.0555179;
            b[1] = 0.99332 * b[1] + white * 0.0750759;
            b[2] = 0.96900 * b[2] + white * 0.1538520;
            b[3] = 0.86650 * b[3] + white * 0.3104856;
            b[4] = 0.55000 * b[4] + white * 0.5329522;
            b[5] = -0.7616 * b[5] - white * 0.0168980;
            const auto pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362;
            // Stored after the sum, so this share of the white noise enters one sample late;
            // moving it above the sum would change the spectrum.
            b[6] = white * 0.115926;
            out.setSample (c, n, static_cast<float> (pink));
        }
    }

    scaleToRms (out);
    return out;
}

juce::AudioBuffer<float> drumLoop (double sampleRate, double seconds)
{
    const Kit kit { 120.0, 45.0, 90.0, 30.0, 9.0, 0.35, 190.0, 900.0, 5000.0, 7000.0, 2, 0.0, { { { 0.0, 1.5, 2.0 }, { 0.0, 1.5, 2.0, 3.5 } } }, { { { 1.0, 3.0 }, { 1.0, 3.0 } } } };
    return drums (sampleRate, seconds, kit, 0x51a7e5u);
}

juce::AudioBuffer<float> slowDrumLoop (double sampleRate, double seconds)
{
    const Kit kit { 92.0, 38.0, 110.0, 20.0, 5.0, 0.6, 240.0, 1500.0, 8000.0, 9000.0, 4, 0.16, { { { 0.0, 0.75, 2.5 }, { 0.0, 2.25, 2.75 } } }, { { { 1.0, 3.0 }, { 1.0, 3.0, 3.75 } } } };
    return drums (sampleRate, seconds, kit, 0x2c1b3au);
}

juce::AudioBuffer<float> bassLine (double sampleRate, double seconds)
{
    auto out = silence (sampleRate, seconds);

    // Two bars of sixteenth steps: a MIDI note and its length in steps, or 0 for a rest step.
    struct Step
    {
        int note, length;
    };
    const Step steps[] = { { 28, 2 }, { 0, 1 }, { 28, 1 }, { 40, 2 }, { 28, 2 }, { 31, 2 }, { 0, 2 }, { 33, 3 }, { 0, 1 }, { 28, 2 }, { 0, 1 }, { 35, 1 }, { 38, 2 }, { 28, 2 }, { 31, 1 }, { 33, 1 }, { 35, 2 }, { 38, 4 } };
    const auto stepSeconds = 60.0 / 110.0 / 4.0;

    // Phase and filter state carry over between notes and stand still during rests; the envelope
    // starts each note at zero, which hides the restart.
    auto phase = 0.0;
    auto low = 0.0, band = 0.0; // a state-variable low-pass that closes after each pluck

    // Only the inner loop advances n, so a step must last at least one sample or this loop would
    // not end.
    for (int n = 0, stepIndex = 0; n < out.getNumSamples(); ++stepIndex)
    {
        const auto& step = steps[stepIndex % static_cast<int> (std::size (steps))];
        const auto length = static_cast<int> (step.length * stepSeconds * sampleRate);

        for (int i = 0; i < length && n < out.getNumSamples(); ++i, ++n)
        {
            auto value = 0.0;

            if (step.note > 0)
            {
                const auto t = i / sampleRate;
                const auto frequency = midiToHz (step.note);
                phase = std::fmod (phase + 2.0 * pi * frequency / sampleRate, 2.0 * pi);
                const auto cutoff = 180.0 + 2200.0 * std::exp (-t * 14.0);
                const auto f = 2.0 * std::sin (pi * cutoff / sampleRate);
                // low is updated first and band then uses the new value; computing both from the
                // old values would make a different, less stable filter. The 0.6 is the damping: a
                // smaller number resonates more.
                low += f * band;
                band += f * (saw (phase, static_cast<int> (4000.0 / frequency)) - low - 0.6 * band);
                // The smallest of full level, a 3 ms rise and a 20 ms fall applies, so notes start
                // and end near zero without a click, over a steady decay.
                const auto envelope = std::min ({ 1.0, t / 0.003, (length - i) / (0.02 * sampleRate) }) * std::exp (-t * 3.0);
                value = low * envelope;
            }

            setSides (out, n, value, 0.95);
        }
    }

    scaleToRms (out);
    return out;
}

juce::AudioBuffer<float> voice (double sampleRate, double seconds)
{
    auto out = silence (sampleRate, seconds);

    // The first three formants of five vowels (a, e, i, o, u); the fourth and fifth hardly move.
    struct Vowel
    {
        double formants[3];
    };
    const Vowel vowels[] = { { { 730.0, 1090.0, 2440.0 } }, { { 530.0, 1840.0, 2480.0 } }, { { 270.0, 2290.0, 3010.0 } }, { { 570.0, 840.0, 2410.0 } }, { { 300.0, 870.0, 2240.0 } } };
    const double upperFormants[] = { 3300.0, 3750.0 };
    const double bandwidths[] = { 80.0, 90.0, 150.0, 250.0, 300.0 };
    // The five vowels and seven pitches cycle separately, so a pairing returns only after 35
    // syllables, or 14.7 s at 0.42 s each.
    const double pitches[] = { 130.8, 146.8, 164.8, 196.0, 174.6, 146.8, 110.0 }; // a phrase's syllables, sung legato
    const auto syllable = 0.34, gap = 0.08;

    Resonator tract[5];
    tract[3].set (upperFormants[0], bandwidths[3], sampleRate);
    tract[4].set (upperFormants[1], bandwidths[4], sampleRate);
    Noise breath (0x6a09e667u);
    auto phase = 0.0, pitch = pitches[0];
    auto syllableSet = -1;

    for (int n = 0; n < out.getNumSamples(); ++n)
    {
        const auto t = n / sampleRate;
        const auto index = static_cast<int> (t / (syllable + gap));
        const auto within = t - index * (syllable + gap);

        // The coefficients are worked out once per syllable, not per sample. The initial -1
        // matches no index, so the first sample sets them before they are used.
        if (index != syllableSet)
        {
            const auto& vowel = vowels[index % static_cast<int> (std::size (vowels))];

            for (size_t k = 0; k < 3; ++k)
                tract[k].set (vowel.formants[k], bandwidths[k], sampleRate);

            syllableSet = index;
        }

        // Glide towards the syllable's pitch, with a 5.5 Hz vibrato of a third of a semitone.
        pitch += (pitches[index % static_cast<int> (std::size (pitches))] - pitch) * (1.0 - std::exp (-40.0 / sampleRate));
        const auto frequency = pitch * (1.0 + 0.02 * std::sin (2.0 * pi * 5.5 * t));
        // Counted in periods from 0 to 1, as glottalPulse expects, not in radians as in bassLine.
        phase = std::fmod (phase + frequency / sampleRate, 1.0);

        // In the gap only the excitation stops: the resonators and the pitch glide run on, so the
        // vowel rings out and the pitch moves on towards its target.
        const auto envelope = within < syllable ? std::min ({ 1.0, within / 0.03, (syllable - within) / 0.04 }) : 0.0;
        auto value = (glottalPulse (phase) + 0.05 * breath.next()) * envelope;

        for (auto& formant : tract)
            value = formant.process (value);

        setSides (out, n, value, 0.9);
    }

    scaleToRms (out);
    return out;
}

juce::AudioBuffer<float> pad (double sampleRate, double seconds)
{
    auto out = silence (sampleRate, seconds);

    const double notes[] = { 130.813, 164.814, 195.998, 246.942 }; // C3 E3 G3 B3
    // One factor per channel: the left is 0.2% flat and the right 0.2% sharp, about 7 cents apart,
    // which widens the chord.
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
                const auto envelope = std::min ({ 1.0, t / attack, (seconds - t) / release });
                out.addSample (c, n, static_cast<float> (saw (2.0 * pi * frequency * t + 0.7, partials) * std::max (0.0, envelope)));
            }
        }
    }

    // A slow melody above, in halves and quarters at 80 BPM, of sines with a soft second harmonic.
    const int melody[] = { 79, 76, 74, 76, 72, 74, 71, 72 };
    // Paired with melody by index, so both arrays need the same length. The 12 beats last 9 s
    // before the tune repeats.
    const double beats[] = { 2.0, 1.0, 1.0, 2.0, 2.0, 1.0, 1.0, 2.0 };
    const auto beatSeconds = 60.0 / 80.0;
    auto start = 0.0;

    for (size_t i = 0; start < seconds; i = (i + 1) % std::size (melody))
    {
        const auto frequency = midiToHz (melody[i]);
        const auto length = beats[i] * beatSeconds;

        // The end is computed just as the next note's start will be, so notes meet without a gap
        // or a shared sample.
        for (auto n = static_cast<int> (start * sampleRate); n < static_cast<int> ((start + length) * sampleRate) && n < out.getNumSamples(); ++n)
        {
            const auto t = n / sampleRate - start;
            const auto envelope = std::min ({ 1.0, t / 0.05, (length - t) / 0.1 });
            const auto value = 1.2 * envelope * (std::sin (2.0 * pi * frequency * t) + 0.3 * std::sin (4.0 * pi * frequency * t));

            for (int c = 0; c < 2; ++c)
                out.addSample (c, n, static_cast<float> (value));
        }

        start += length;
    }

    scaleToRms (out);
    return out;
}

std::vector<Input> all (double sampleRate, double seconds)
{
    // The names are string literals, so the pointers in Input stay valid however long the vector
    // is kept.
    std::vector<Input> inputs;
    inputs.push_back ({ "pink noise", pinkNoise (sampleRate, seconds) });
    inputs.push_back ({ "drums 120", drumLoop (sampleRate, seconds) });
    inputs.push_back ({ "drums 92", slowDrumLoop (sampleRate, seconds) });
    inputs.push_back ({ "bass line", bassLine (sampleRate, seconds) });
    inputs.push_back ({ "voice", voice (sampleRate, seconds) });
    inputs.push_back ({ "pad", pad (sampleRate, seconds) });
    return inputs;
}
} // namespace quaventa::loudness::ReferenceSignals
