#pragma once

#include "SongPosition.h"
#include <cstdint>

namespace quaventa
{
/** Follows the host's song from block to block: it tells a jump (a loop, a relocation, a fresh
    start) from playback that plays on, and while the song plays on it counts the position itself.
    Hosts may round a block's position in beats: Ardour gives it in 1,920ths of a quarter note, up
    to 12.5 samples off at 120 bpm. Taken as it comes, such a position would jitter the LFOs'
    phases and, read as a jump, restart the stutter's cycle on every block. Counted, the same song
    gives the same audio however the host splits it into blocks. */
class SongFollower
{
public:
    /** Where a block lies in the song, and whether the song jumped there. */
    struct Step
    {
        SongPosition song;
        bool jumped = true;
    };

    void prepare (double sampleRate) noexcept;

    /** The next block starts afresh, as after a stop. */
    void reset() noexcept { following = false; }

    /** Where the block that starts at the host's position lies in the song. */
    Step follow (const SongPosition& host) noexcept;

    /** Moves the count past a block that followed the song. */
    void advance (int numSamples) noexcept { counted += numSamples; }

private:
    SongPosition countedPosition() const noexcept;
    Step startCountingAt (const SongPosition& song, bool jumped) noexcept;

    double sampleRate = 44100.0;
    bool following = false;
    SongPosition anchor;
    std::int64_t counted = 0; // samples since the anchor
};
} // namespace quaventa
