#pragma once

/** The DSP units take blocks of any length; the tests prepare them for the longest one they hand
    over. */
inline constexpr int longestTestBlock = 1 << 16;
