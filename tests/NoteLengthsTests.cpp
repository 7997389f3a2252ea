/*
 * Checks noteLengthMs() against hand-worked times in milliseconds.
 */
#include "../dsp/NoteLengths.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

using namespace quaventa;

TEST (NoteLengths, LastTheirBeatsAtTheTempoAndStopAtABarAtThirtyBpm)
{
    struct Case
    {
        int noteLength;
        float bpm;
        float ms;
    };

    // Note 0 lasts four beats: 4 * 500 ms at 120 bpm, 4 * 2000 ms at 30. At 20 bpm it would be
    // 12000 ms but stops at 8000, as do zero and NaN tempos. Note 40 counts as 18.
    for (const auto& c : { Case { 0, 120.0f, 2000.0f }, Case { 6, 120.0f, 375.0f }, Case { 11, 120.0f, 125.0f }, Case { 18, 120.0f, 15.625f },
                           Case { 13, 90.0f, 1000.0f / 9.0f }, Case { 0, 30.0f, 8000.0f }, Case { 0, 20.0f, 8000.0f }, Case { 5, 0.0f, 8000.0f },
                           Case { 5, std::numeric_limits<float>::quiet_NaN(), 8000.0f }, Case { 40, 120.0f, 15.625f } })
        EXPECT_NEAR (noteLengthMs (c.noteLength, c.bpm), c.ms, c.ms * 1.0e-6) << "note " << c.noteLength << " at " << c.bpm << " bpm";
}
