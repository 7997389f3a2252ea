// Following the host's song from block to block: hosts that round their beats, loops, tempo
// changes and ramps, against positions worked out by hand.
#include "../dsp/SongFollower.h"
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace quaventa;

namespace
{
constexpr double sampleRate = 48000.0;

/** A block as a host reports it: its length, its time and its beats. */
struct HostBlock
{
    int length;
    double seconds;
    double quarterNotes;
    double bpm = 120.0;
};

/** Where the follower places each block, and which blocks it took for jumps. */
struct Followed
{
    std::vector<SongPosition> positions;
    std::vector<bool> jumps;
};

Followed follow (const std::vector<HostBlock>& blocks)
{
    SongFollower follower;
    follower.prepare (sampleRate);
    Followed followed;

    for (const auto& block : blocks)
    {
        SongPosition host;
        host.playing = true;
        host.seconds = block.seconds;
        host.quarterNotes = block.quarterNotes;
        host.bpm = block.bpm;
        const auto step = follower.follow (host);
        followed.positions.push_back (step.song);
        followed.jumps.push_back (step.jumped);
        follower.advance (block.length);
    }

    return followed;
}

/** Ardour's beats: its 1,920ths of a quarter note, rounded down. */
double inTicks (double quarterNotes) { return std::floor (quarterNotes * 1920.0) / 1920.0; }

/** Blocks of 1,024 samples of a steady 120 bpm (24,000 samples a beat) from a sample on, with
    their beats as the given host rounds them. */
std::vector<HostBlock> steadyBlocks (int firstSample, int count, double (*round) (double))
{
    std::vector<HostBlock> blocks;

    for (int n = 0; n < count; ++n)
    {
        const auto sample = firstSample + 1024 * n;
        blocks.push_back ({ 1024, sample / sampleRate, round (sample / 24000.0) });
    }

    return blocks;
}

double exact (double quarterNotes) { return quarterNotes; }
} // namespace

TEST (SongFollower, ABlockWhoseBeatsAreRoundedPlaysOnAtTheExactBeat)
{
    // From beat 16 (bar 5), and from a sample between two ticks: 383,237 samples is 15.968208 beats,
    // 30,658.96 ticks, which Ardour gives as 30,658.
    for (const auto firstSample : { 384000, 383237 })
    {
        for (auto* round : { &exact, &inTicks })
        {
            const auto followed = follow (steadyBlocks (firstSample, 400, round));

            for (size_t n = 0; n < followed.positions.size(); ++n)
            {
                const auto sample = firstSample + 1024.0 * static_cast<double> (n);
                EXPECT_NEAR (followed.positions[n].quarterNotes, sample / 24000.0, 1.0e-9) << "block " << n << " from " << firstSample;
                EXPECT_NEAR (followed.positions[n].seconds, sample / sampleRate, 1.0e-9) << "block " << n;
                EXPECT_EQ (followed.jumps[n], n == 0) << "block " << n << " from " << firstSample;
            }
        }
    }
}

TEST (SongFollower, TellsJumpsFromPlayingOn)
{
    struct Case
    {
        const char* name;
        HostBlock second; // after a block of 1,024 samples at 0 s, beat 0
        bool jumped;
        double quarterNotes; // where the second block is placed
    };

    const Case cases[] = {
        { "plays on", { 1024, 1024 / sampleRate, 1024 / 24000.0 }, false, 1024 / 24000.0 },
        { "beats rounded by a tick", { 1024, 1024 / sampleRate, 1024 / 24000.0 - 1.0 / 1920.0 }, false, 1024 / 24000.0 },
        { "a loop back to the start", { 1024, 0.0, 0.0 }, true, 0.0 },
        { "a relocation by one sample", { 1024, 1023 / sampleRate, 1023 / 24000.0 }, true, 1023 / 24000.0 },
        { "the same time, the beats a beat on", { 1024, 1024 / sampleRate, 1.0 + 1024 / 24000.0 }, true, 1.0 + 1024 / 24000.0 },
        // A tempo ramp within blocks moves the host's beats away from the count; past the rounding,
        // they are taken as they come, without restarting the stutter's cycle.
        { "the beats drifted by 1/200 of a beat", { 1024, 1024 / sampleRate, 1024 / 24000.0 + 0.005 }, false, 1024 / 24000.0 + 0.005 },
    };

    for (const auto& c : cases)
    {
        const auto followed = follow ({ { 1024, 0.0, 0.0 }, c.second });
        EXPECT_EQ (followed.jumps[1], c.jumped) << c.name;
        EXPECT_NEAR (followed.positions[1].quarterNotes, c.quarterNotes, 1.0e-12) << c.name;
    }
}

TEST (SongFollower, ANewTempoCountsOnFromWhereItStarts)
{
    // 120 bpm for one beat (24,000 samples), then 90 bpm, 32,000 samples a beat, in blocks of 1,001
    // samples, whose beats fall between ticks and come rounded.
    std::vector<HostBlock> blocks;
    std::vector<double> expected;

    for (int n = 0; n < 10; ++n)
    {
        blocks.push_back ({ 2400, 2400.0 * n / sampleRate, 0.1 * n });
        expected.push_back (0.1 * n);
    }

    for (int n = 0; n < 20; ++n)
    {
        const auto beat = 1.0 + 1001.0 * n / 32000.0;
        blocks.push_back ({ 1001, (24000.0 + 1001.0 * n) / sampleRate, inTicks (beat), 90.0 });
        expected.push_back (beat);
    }

    const auto followed = follow (blocks);

    for (size_t n = 0; n < blocks.size(); ++n)
    {
        EXPECT_NEAR (followed.positions[n].quarterNotes, expected[n], 1.0e-9) << "block " << n;
        EXPECT_EQ (followed.positions[n].bpm, blocks[n].bpm) << "block " << n;
        EXPECT_EQ (followed.jumps[n], n == 0) << "block " << n;
    }
}

TEST (SongFollower, TheFirstBlockAfterAStopStartsAfresh)
{
    SongFollower follower;
    follower.prepare (sampleRate);
    SongPosition host;
    host.playing = true;
    EXPECT_TRUE (follower.follow (host).jumped);
    follower.advance (512);
    follower.reset();
    host.seconds = 512 / sampleRate;
    host.quarterNotes = 512 / 24000.0;
    EXPECT_TRUE (follower.follow (host).jumped) << "after a stop, the same place is a new start";
}
