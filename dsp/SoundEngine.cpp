/*
 * Runs each block of audio through the effect chain in place. process takes over the settings,
 * places the block in the song, and cuts it into chunks of at most the prepared size. For each
 * chunk, processChunk fills the control signals first, runs the stages on a copy of the input,
 * then applies gain, clipping and the mix with the dry input. The filter and clipper sections take
 * the same oversampling factor, and updateAlignment turns their state into one latency, by which
 * the dry input is delayed too. The work buffers hold one chunk and get their size in prepare, so
 * until then process only takes over settings.
 */
#include "SoundEngine.h"

#include "FastTanh.h"
#include "NoteLengths.h"
#include <algorithm>

namespace quaventa
{
namespace
{
    constexpr float smoothingCoefficient = 0.999f;

    /** How far a sample's index at an oversampled factor (1, 2 or 4) shifts right to the index of
        the base-rate sample it belongs to. */
    constexpr int baseRateShift (int factor) noexcept { return factor == 4 ? 2 : (factor == 2 ? 1 : 0); }
} // namespace

// maximumBlockSize is still 0 after construction, which process takes as not yet prepared.
SoundEngine::SoundEngine (juce::NormalisableRange<float> range, const EngineSettings& startSettings)
    : cutoffRange (std::move (range))
    , delay (startSettings.delayTimeMs)
    , delayMixSmoother (smoothingCoefficient, startSettings.delayMix)
    , ampSmoother (smoothingCoefficient, startSettings.ampDb)
    , dryWetSmoother (smoothingCoefficient, startSettings.dryWet)
{
}

void SoundEngine::prepare (double newSampleRate, int newMaximumBlockSize)
{
    sampleRate = newSampleRate;
    // At least 1, because process steps through a block by this amount and takes 0 as not
    // prepared: a host announcing 0 would otherwise get its audio back untouched.
    maximumBlockSize = std::max (newMaximumBlockSize, 1);

    bufferStage.prepare (sampleRate, maximumBlockSize);
    filter.prepare (sampleRate, maximumBlockSize);

    for (auto [oversampled, factor] : { std::pair { &filterAtTwice, 2 }, std::pair { &filterAtFourTimes, 4 } })
    {
        oversampled->prepare (sampleRate, maximumBlockSize);
        oversampled->setOversampling (factor);
    }

    filterSection.prepare (sampleRate, maximumBlockSize);
    clipperSection.prepare (sampleRate, maximumBlockSize);
    delay.prepare (sampleRate, maximumBlockSize);
    songFollower.prepare (sampleRate);

    for (auto& lfo : lfos)
        lfo.prepare (sampleRate, maximumBlockSize);

    for (auto* smoother : { &delayMixSmoother, &ampSmoother, &dryWetSmoother })
        smoother->prepare (sampleRate, maximumBlockSize);

    // One lane per LFO: lane 0 modulates the buffer stage, lane 1 the filter's cutoff, lane 2 the
    // delay's time.
    lfoBuffer.setSize (3, maximumBlockSize);
    processed.setSize (maxChannels, maximumBlockSize);
    delayMix.assign (static_cast<size_t> (maximumBlockSize), 0.0f);
    cutoffs.assign (static_cast<size_t> (maximumBlockSize), 0.0f);
    gains.assign (static_cast<size_t> (maximumBlockSize), 0.0f);

    // Each history holds the input samples kept for the latency first, then room for one whole
    // chunk behind them.
    for (auto& history : dryHistory)
        history.assign (static_cast<size_t> (oversampledLatencySamples + maximumBlockSize), 0.0f);

    // A latency left from an earlier run would keep the sections aligned, since updateAlignment
    // holds on to any value above 0 until a fresh start.
    latencySamples = 0;
    clearBlockState();
}

void SoundEngine::startAtOversampling (int factor) noexcept
{
    // Both sections take the factor before updateAlignment, which reads it back from them to
    // decide the latency.
    filterSection.jumpTo (factor);
    clipperSection.jumpTo (factor);
    delay.setOversampling (factor);
    updateAlignment (true);
}

void SoundEngine::followOversampling (int factor) noexcept
{
    // Read before fadeTo, which may change what getFactor returns; the old factor is needed to
    // find the filter whose states are copied.
    const auto previous = filterSection.getFactor();

    // The new factor's filter goes on from the states of the old one, so it does not start silent.
    if (filterSection.fadeTo (factor))
        filterAt (factor).copyStatesFrom (filterAt (previous));

    clipperSection.fadeTo (factor);
    // The delay's loop changes factor at once: it adds no latency, so it has nothing to fade.
    delay.setOversampling (factor);
    // Comes after both fadeTo calls, since it asks the sections for their factor and whether they
    // are fading.
    updateAlignment (false);
}

void SoundEngine::updateAlignment (bool freshStart) noexcept
{
    // Factor 1 waits as long as the oversampled factors, so the latency holds through a fade. Once
    // risen, the latency only falls at a fresh start: falling, it would make the output skip ahead.
    const auto oversampling = filterSection.getFactor() > 1 || filterSection.isFading()
                              || clipperSection.getFactor() > 1 || clipperSection.isFading();
    // Traced: at factor 1 with no latency this is false. A change to factor 2 makes it true and
    // the latency rises. Back at factor 1 with the fade over, oversampling is false, but
    // latencySamples is above 0, so it stays true. Only a fresh start at factor 1 turns it false
    // again.
    const auto aligned = oversampling || (! freshStart && latencySamples > 0);
    filterSection.setAligned (aligned);
    clipperSection.setAligned (aligned);
    // The filter and the clipper run one after the other, so the full latency is twice that of one
    // section, and both must be aligned or neither.
    latencySamples = aligned ? oversampledLatencySamples : 0;
}

MultimodeFilter& SoundEngine::filterAt (int factor) noexcept
{
    // Any factor other than 2 or 4 gets the base-rate filter, in step with baseRateShift, which
    // gives those factors a shift of 0.
    return factor == 4 ? filterAtFourTimes : (factor == 2 ? filterAtTwice : filter);
}

void SoundEngine::reset() noexcept
{
    bufferStage.reset();

    for (auto* each : { &filter, &filterAtTwice, &filterAtFourTimes })
        each->reset();

    filterSection.reset();
    clipperSection.reset();
    // After the sections' own resets, as it reads their state. Being a fresh start, it may let the
    // latency fall to 0.
    updateAlignment (true);
    delay.reset();

    // With a latency in force, the first samples after a reset would otherwise bring back dry
    // input from before it.
    for (auto& history : dryHistory)
        std::fill (history.begin(), history.end(), 0.0f);

    for (auto& lfo : lfos)
        lfo.reset();

    for (auto* smoother : { &delayMixSmoother, &ampSmoother, &dryWetSmoother })
        smoother->reset();

    clearBlockState();
}

void SoundEngine::clearBlockState() noexcept
{
    lfoBuffer.clear();
    // Makes the next coefficientFor call with a real cutoff work the coefficient out again, as one
    // kept from before a prepare may belong to another sample rate.
    coefficientCutoff = -1.0f;
    // The next block that follows the song then counts as a jump, so the buffer stage's cycle
    // starts afresh too.
    songFollower.reset();
}

void SoundEngine::setRandomSeed (juce::int64 seed) noexcept
{
    // The offset starts at 1, so a seed of 10 gives the LFOs 11, 12 and 13, and no two of them
    // draw the same sequence.
    for (size_t n = 0; n < lfos.size(); ++n)
        lfos[n].setRandomSeed (offsetSeed (seed, static_cast<juce::int64> (n) + 1));
}

void SoundEngine::setSongSeed (juce::int64 seed) noexcept
{
    for (size_t n = 0; n < lfos.size(); ++n)
        lfos[n].setSongSeed (offsetSeed (seed, static_cast<juce::int64> (n) + 1));
}

void SoundEngine::process (float* const* channels, int numChannels, int numSamples,
                           const EngineSettings& settings, float bpm, const SongPosition& song) noexcept
{
    // Comes before the song is followed, because bufferGridFor asks the buffer stage for its slice
    // length and repeats, which have to be those of this block's settings.
    applySettings (settings, bpm);

    if (maximumBlockSize == 0)
        return;

    // A single block that does not follow resets the follower, so when the song plays again its
    // first block is a jump, even at the place where it stopped.
    const auto following = settings.followSong && song.playing;
    auto followed = song;

    if (following)
        followed = followSong (song);
    else
        songFollower.reset();

    // With 512 prepared, a block of 1,000 samples runs as 512 from offset 0 and 488 from offset
    // 512. No chunk is ever empty, which applyOutputStage relies on.
    for (int offset = 0; offset < numSamples; offset += maximumBlockSize)
    {
        // Each chunk needs the position of its own first sample: at 120 bpm and 48 kHz, offset 512
        // lies 512 / 24,000, or about 0.0213, quarter notes further on.
        const auto chunkSong = followed.advancedBy (offset, sampleRate);
        processChunk (channels, numChannels, offset, std::min (maximumBlockSize, numSamples - offset), settings, bpm,
                      following ? &chunkSong : nullptr);
    }

    // Counts the whole block once, after its chunks. The next follow compares the host's time with
    // this count, and without it would take ordinary playback for a jump.
    if (following)
        songFollower.advance (numSamples);
}

SongPosition SoundEngine::followSong (const SongPosition& song) noexcept
{
    // After a jump the buffer stage's cycle starts afresh where the song lands.
    const auto step = songFollower.follow (song);

    if (step.jumped)
        bufferStage.forgetGrid();

    return step.song;
}

SongCycles SoundEngine::bufferGridFor (const EngineSettings& settings, const SongPosition& song) const noexcept
{
    // A cycle is the slice times the repeats at the knobs' settings, counted from the song's start:
    // in beats for a note value, so that it stays on the beat through tempo changes, and in whole
    // samples for a length in ms.
    const auto repeats = static_cast<double> (std::max (1, bufferStage.effectiveRepeatsFor (0.0f)));

    if (settings.bufferSync)
    {
        // For one beat and 4 repeats a cycle is 4 quarter notes: quarter note 10 is then cycle
        // 2.5, and at 120 bpm and 48 kHz each sample adds 1 / 96,000.
        const auto beats = static_cast<double> (noteLengthBeats (settings.bufferSyncedSize)) * repeats;
        return { song.quarterNotes / beats, song.quarterNotesPerSample (sampleRate) / beats };
    }

    // At least one sample, since the next line divides by it.
    const auto cycleSamples = std::max (1.0, static_cast<double> (bufferStage.sliceLengthFor (0.0f)) * repeats);
    // Rounding to a whole sample drops the error of the product of seconds and rate. With a
    // 4,800-sample slice and 2 repeats, second 1 at 48 kHz is sample 48,000, the start of cycle 5.
    return { std::round (song.seconds * sampleRate) / cycleSamples, 1.0 / cycleSamples };
}

void SoundEngine::applySettings (const EngineSettings& settings, float bpm) noexcept
{
    const auto sliceMs = settings.bufferSync ? noteLengthMs (settings.bufferSyncedSize, bpm) : settings.bufferSizeMs;
    bufferStage.setParameters (sliceMs, settings.bufferSpeedRatio, settings.bufferRepeats,
                               settings.bufferSizeModDepth, settings.bufferRepeatsModDepth, settings.bufferSpeedModDepth);

    delaySettings.timeMs = settings.delaySync ? noteLengthMs (settings.delaySyncedTime, bpm) : settings.delayTimeMs;
    delaySettings.longReach = settings.delaySync;
    delaySettings.feedback = settings.delayFeedback;
    delaySettings.timeModDepth = settings.delayTimeModDepth;

    // Only the targets are set here, once per block; the values move in processChunk, where each
    // smoother fills one chunk.
    delayMixSmoother.setTarget (settings.delayMix);
    ampSmoother.setTarget (settings.ampDb);
    dryWetSmoother.setTarget (settings.dryWet);
}

double SoundEngine::coefficientFor (float cutoff) noexcept
{
    // Both channels share the coefficient, recomputed only when the cutoff moves.
    if (cutoff != coefficientCutoff)
    {
        coefficientCutoff = cutoff;
        coefficient = filter.coefficientFor (cutoff);
    }

    return coefficient;
}

float SoundEngine::modulatedCutoff (float knobPosition, float lfo, float depth) const noexcept
{
    // Modulation is proportional in the knob's skewed domain, so it never leaves the range.
    const auto offset = juce::jlimit (-1.0f, 1.0f, lfo) * depth * knobPosition;
    // With the knob at 0.5, a depth of 0.4 and an LFO value of 0.5, the offset is 0.1 and the
    // position 0.6. With the knob at 0.8, full depth and an LFO value of 1, the sum of 1.6 is held
    // at 1, the top of the range.
    return cutoffRange.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, offset + knobPosition));
}

void SoundEngine::runFilter (float* const* signal, int numChannels, int numSamples, const EngineSettings& settings) noexcept
{
    const auto type = static_cast<FilterType> (settings.filterType);
    const auto depth = settings.filterCutoffModDepth;

    if (juce::approximatelyEqual (depth, 0.0f))
    {
        const auto fixed = coefficientFor (settings.filterCutoffHz);
        filterSection.process (signal, numChannels, numSamples, [&] (float* const* atRate, int channelCount, int samplesAtRate, int factor)
                               { filterAt (factor).processBlock (
                                     atRate, channelCount, [fixed] (int)
                                     { return fixed; },
                                     samplesAtRate, settings.filterResonance, type); });
        return;
    }

    // The cutoffs first: their library calls inside the filter's loop would make it save and
    // restore its states around every call, on its serial chain. Their coefficients have no call,
    // so they are worked out in the loop, while the chain runs.
    const auto knobPosition = cutoffRange.convertTo0to1 (settings.filterCutoffHz);
    const auto* lfo = lfoBuffer.getReadPointer (1);

    for (int k = 0; k < numSamples; ++k)
        cutoffs[static_cast<size_t> (k)] = modulatedCutoff (knobPosition, lfo[k], depth);

    // Oversampled, each cutoff holds for the factor's samples.
    filterSection.process (signal, numChannels, numSamples, [&] (float* const* atRate, int channelCount, int samplesAtRate, int factor)
                           {
                               // Chosen inside the callback, because during a fade the section
                               // runs two factors and each needs the filter that holds its own
                               // states.
                               auto& running = filterAt (factor);
                               // At factor 4 the shift is 2, so samples 0 to 3 read cutoff 0 and
                               // samples 4 to 7 read cutoff 1.
                               const auto shift = baseRateShift (factor);
                               running.processBlock (
                                   atRate, channelCount, [&running, shift, this] (int k)
                                   { return running.coefficientFor (cutoffs[static_cast<size_t> (k >> shift)]); },
                                   samplesAtRate, settings.filterResonance, type); });
}

void SoundEngine::fillDelayMix (int numSamples) noexcept
{
    const auto* values = delayMixSmoother.getValues();

    for (int k = 0; k < numSamples; ++k)
        delayMix[static_cast<size_t> (k)] = juce::jlimit (0.0f, 1.0f, values[k]);
}

void SoundEngine::runStage (Stage stage, float* const* signal, int numChannels, int numSamples, const EngineSettings& settings,
                            const SongPosition* song) noexcept
{
    switch (stage)
    {
        case Stage::buffer:
            // The grid is worked out from the chunk's own position, because its start has to match
            // the first sample handed over here.
            if (song != nullptr)
                bufferStage.processBlockOnGrid (signal, numChannels, lfoBuffer.getReadPointer (0), numSamples, bufferGridFor (settings, *song));
            else
                bufferStage.processBlock (signal, numChannels, lfoBuffer.getReadPointer (0), numSamples);
            break;
        case Stage::filter:
            runFilter (signal, numChannels, numSamples, settings);
            break;
        case Stage::delay:
            delay.processBlock (signal, numChannels, delaySettings, delayMix.data(), lfoBuffer.getReadPointer (2), numSamples);
            break;
    }
}

void SoundEngine::processChunk (float* const* channels, int numChannels, int offset, int numSamples,
                                const EngineSettings& settings, float bpm, const SongPosition* song) noexcept
{
    // Per chunk, so that a long block sounds as the same audio in blocks of the prepared size.
    followOversampling (settings.oversampling);
    // The smoothers and LFOs run before the channel check below, so they keep moving through
    // blocks without channels.
    delayMixSmoother.fill (numSamples);
    ampSmoother.fill (numSamples);
    dryWetSmoother.fill (numSamples);

    for (size_t n = 0; n < lfos.size(); ++n)
    {
        auto* destination = lfoBuffer.getWritePointer (static_cast<int> (n));

        if (song != nullptr)
            lfos[n].renderFollowing (settings.lfos[n], *song, destination, numSamples);
        else
            lfos[n].renderBlock (settings.lfos[n], bpm, destination, numSamples);
    }

    const auto channelCount = std::min (numChannels, maxChannels);

    if (channelCount <= 0)
        return;

    // The stages work on this copy, so the caller's channels still hold the dry input when the
    // output stage mixes.
    for (int c = 0; c < channelCount; ++c)
        processed.copyFrom (c, 0, channels[c] + offset, numSamples);

    fillDelayMix (numSamples);

    // An order outside the table runs no stage; the copied input still goes through gain, clipper
    // and mix.
    if (settings.chainOrder >= 0 && settings.chainOrder < numChainOrders)
        for (const auto stage : chainOrderStages[static_cast<size_t> (settings.chainOrder)])
            runStage (stage, processed.getArrayOfWritePointers(), channelCount, numSamples, settings, song);

    applyOutputStage (channels, channelCount, offset, numSamples);
}

void SoundEngine::applyOutputStage (float* const* channels, int numChannels, int offset, int numSamples) noexcept
{
    const auto* ampDb = ampSmoother.getValues();
    // The gain is only recomputed while the amp glides.
    auto gainDb = ampDb[0];
    auto gain = juce::Decibels::decibelsToGain (gainDb);

    for (int k = 0; k < numSamples; ++k)
    {
        // An exact comparison is enough: once the smoother repeats a value, the last gain is
        // reused, and any change, however small, brings a new one.
        if (ampDb[k] != gainDb)
        {
            gainDb = ampDb[k];
            gain = juce::Decibels::decibelsToGain (gainDb);
        }

        gains[static_cast<size_t> (k)] = gain;
    }

    auto* const* wet = processed.getArrayOfWritePointers();
    clipperSection.process (wet, numChannels, numSamples, [this] (float* const* atRate, int channelCount, int samplesAtRate, int factor)
                            { clip (atRate, channelCount, samplesAtRate, factor); });
    // Last, since it reads the clipped signal and overwrites the channels, which held the dry
    // input until now.
    mixWithDelayedDry (channels, numChannels, offset, numSamples);
}

void SoundEngine::clip (float* const* signal, int numChannels, int numSamples, int factor) noexcept
{
    // Oversampled, each gain holds for the factor's samples.
    const auto shift = baseRateShift (factor);
    auto* left = signal[0];
    // A mono signal fills both lanes with its one channel. Both results are worked out before
    // either is stored, so the sample is clipped once and merely written twice.
    auto* right = signal[numChannels > 1 ? 1 : 0];

    for (int k = 0; k < numSamples; ++k)
    {
        // The gain goes in ahead of the tanh, so raising the amp drives the clipper harder.
        const auto gain = gains[static_cast<size_t> (k >> shift)];
        storeLanes (fastTanh (lanesOf (gain * left[k], gain * right[k])), left[k], right[k]);
    }
}

void SoundEngine::mixWithDelayedDry (float* const* channels, int numChannels, int offset, int numSamples) noexcept
{
    const auto* dryWet = dryWetSmoother.getValues();
    auto* left = channels[0] + offset;
    auto* right = channels[numChannels > 1 ? 1 : 0] + offset;
    const auto* processedLeft = processed.getReadPointer (0);
    const auto* processedRight = processed.getReadPointer (numChannels > 1 ? 1 : 0);
    // The input is always kept, so a latency that starts has the signal that came before.
    const float* dry[] = { left, right };
    const float* delayedDry[] = { left, right };

    for (size_t c = 0; c < dryHistory.size(); ++c)
    {
        auto& history = dryHistory[c];
        // The input has to be saved before the loop below, which writes the output over it.
        std::copy (dry[c], dry[c] + numSamples, history.begin() + oversampledLatencySamples);
        // Without latency this points at the chunk itself. With it, the pointer starts that many
        // samples earlier, so output sample k meets the input from latencySamples before it.
        delayedDry[c] = history.data() + (oversampledLatencySamples - latencySamples);
    }

    for (int k = 0; k < numSamples; ++k)
    {
        const auto wet = juce::jlimit (0.0f, 1.0f, dryWet[k]);
        // Read from the history, not from the channels: in mono, left and right are the same
        // memory, and the second write must not mix an already mixed sample again.
        const auto dryLeft = delayedDry[0][k], dryRight = delayedDry[1][k];
        // With wet at 0.25, a dry sample of 1.0 and a processed one of 0.2 give 1.0 + 0.25 * -0.8
        // = 0.8.
        right[k] = dryRight + wet * (processedRight[k] - dryRight);
        left[k] = dryLeft + wet * (processedLeft[k] - dryLeft);
    }

    // Keeps the newest input for the next chunk. For a chunk shorter than the latency the two
    // ranges overlap, which a forward copy allows because the destination starts before the
    // source.
    for (auto& history : dryHistory)
        std::copy (history.begin() + numSamples, history.begin() + numSamples + oversampledLatencySamples, history.begin());
}
} // namespace quaventa
