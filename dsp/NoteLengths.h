#pragma once

#include "Lfo.h"
#include <algorithm>
#include <cmath>

namespace quaventa
{
/** Slice lengths and delay times in note values: the synced rates from "1 BAR" down. */
inline constexpr int firstNoteLength = 4;
inline constexpr int numNoteLengths = static_cast<int> (syncedRateBeats.size()) - firstNoteLength;

/** The longest note value (a bar) at the slowest tempo the buffers are made for, 30 bpm. Slower
    tempos hold it there; the buffers leave room for LFO modulation to double it. */
inline constexpr float longestNoteMs = 8000.0f;

/** A note value's beats; an index beyond the list is held at its ends. */
inline float noteLengthBeats (int noteLength) noexcept
{
    const auto index = std::clamp (noteLength, 0, numNoteLengths - 1) + firstNoteLength;
    return syncedRateBeats[static_cast<size_t> (index)];
}

/** A note value's length at a tempo, in ms; a tempo that is no positive number (a stopped or
    broken clock) gives the longest. */
inline float noteLengthMs (int noteLength, float bpm) noexcept
{
    const auto ms = noteLengthBeats (noteLength) * 60000.0f / bpm;
    return std::isfinite (ms) && ms > 0.0f ? std::min (ms, longestNoteMs) : longestNoteMs;
}
} // namespace quaventa
