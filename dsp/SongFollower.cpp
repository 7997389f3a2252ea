#include "SongFollower.h"

#include <cmath>

namespace quaventa
{
namespace
{
    // How far a host may round a block's position in beats: twice the coarsest rounding seen
    // (Ardour's 1,920ths of a quarter note), so a 960-per-quarter host plays on as well.
    constexpr double roundingQuarterNotes = 1.0 / 480.0;
    // Further off, with the time in samples playing on, the song's beats have moved under the
    // playback (a tempo ramp within blocks adds up); further still, the beats jumped.
    constexpr double jumpQuarterNotes = 1.0 / 16.0;

    /** The host's position with its beats as its time in samples gives them, where they are
        further apart than half a sample, and no further than a host rounds them: where the song
        has kept one tempo since its start, hosts round the beats, never the time. */
    SongPosition withBeatsFromTime (const SongPosition& host, double sampleRate) noexcept
    {
        auto position = host;
        const auto beatsFromTime = host.seconds * host.bpm / 60.0;
        const auto apart = std::abs (beatsFromTime - host.quarterNotes);

        if (apart > 0.5 / sampleRate * host.bpm / 60.0 && apart <= roundingQuarterNotes)
            position.quarterNotes = beatsFromTime;

        return position;
    }
} // namespace

void SongFollower::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

SongPosition SongFollower::countedPosition() const noexcept
{
    auto position = anchor;
    position.quarterNotes += static_cast<double> (counted) * anchor.quarterNotesPerSample (sampleRate);
    position.seconds += static_cast<double> (counted) / sampleRate;
    return position;
}

SongFollower::Step SongFollower::startCountingAt (const SongPosition& song, bool jumped) noexcept
{
    following = true;
    anchor = song;
    counted = 0;
    return { song, jumped };
}

SongFollower::Step SongFollower::follow (const SongPosition& host) noexcept
{
    if (! following)
        return startCountingAt (withBeatsFromTime (host, sampleRate), true);

    // The time in samples is exact in every host: a loop or a relocation moves it.
    auto counting = countedPosition();
    const auto playsOn = std::abs (host.seconds - counting.seconds) <= 0.5 / sampleRate;
    const auto beatsOff = std::abs (host.quarterNotes - counting.quarterNotes);

    if (! playsOn || beatsOff > jumpQuarterNotes)
        return startCountingAt (withBeatsFromTime (host, sampleRate), true);

    if (beatsOff > roundingQuarterNotes)
        return startCountingAt (withBeatsFromTime (host, sampleRate), false);

    // The count goes on from one place, so that no split into blocks rounds it otherwise; a new
    // tempo counts on from where it starts.
    if (host.bpm != anchor.bpm)
    {
        counting.bpm = host.bpm;
        return startCountingAt (counting, false);
    }

    return { counting, false };
}
} // namespace quaventa
