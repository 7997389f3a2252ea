#pragma once

#include <cmath>

namespace quaventa
{
/** Where the host's song stands at a block's first sample. The engine follows it only while the
    host plays and reports it; otherwise everything runs freely. */
struct SongPosition
{
    bool playing = false;
    double quarterNotes = 0.0;
    double seconds = 0.0;
    double bpm = 120.0;

    double quarterNotesPerSample (double sampleRate) const noexcept { return bpm / (60.0 * sampleRate); }

    /** The same song numSamples later, at the same tempo. */
    SongPosition advancedBy (int numSamples, double sampleRate) const noexcept
    {
        auto later = *this;
        later.quarterNotes += numSamples * quarterNotesPerSample (sampleRate);
        later.seconds += numSamples / sampleRate;
        return later;
    }
};

/** A count of cycles along the song (an LFO's, or the stutter's capture cycles): where a block
    starts and how far each sample moves it. */
struct SongCycles
{
    double atStart = 0.0;
    double perSample = 0.0;

    /** The song's place at sample k of the block, in cycles. A boundary that falls exactly on a
        sample lands on that sample in any block, although each block sums the position its own way:
        the rounding of those sums is far smaller than the margin. */
    double at (int k) const noexcept { return atStart + static_cast<double> (k) * perSample + 1.0e-9; }

    static long long cycleOf (double cycles) noexcept { return static_cast<long long> (std::floor (cycles)); }
};
} // namespace quaventa
