/*
 * Redraws a single line on the error stream, and only when the whole percentage changes.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace quaventa::render
{
ProgressBar::ProgressBar (bool shouldDraw)
    : enabled (shouldDraw)
{
}

bool ProgressBar::errorStreamIsTerminal()
{
    return isatty (STDERR_FILENO) != 0;
}

void ProgressBar::update (double fraction)
{
    const auto percent = static_cast<int> (std::clamp (fraction, 0.0, 1.0) * 100.0);

    if (! enabled || percent == lastPercent)
        return;

    lastPercent = percent;
    constexpr int width = 40;
    // Rounds down, so 99 percent fills 39 of 40 places and only 100 fills the bar.
    const auto filled = percent * width / 100;
    const auto bar = std::string (static_cast<size_t> (filled), '#') + std::string (static_cast<size_t> (width - filled), '-');
    // The carriage return and fixed width make each drawing cover the last.
    std::fprintf (stderr, "\rRendering [%s] %3d%%", bar.c_str(), percent);
    std::fflush (stderr);
}

void ProgressBar::finish()
{
    // Nothing drawn yet means no line to end.
    if (enabled && lastPercent >= 0)
        std::fprintf (stderr, "\n");
}
} // namespace quaventa::render
