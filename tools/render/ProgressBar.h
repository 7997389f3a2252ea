#pragma once

namespace quaventa::render
{
/** A one-line progress bar on the terminal's error stream; draws nothing when disabled. */
class ProgressBar
{
public:
    explicit ProgressBar (bool enabled);

    /** True when the error stream is a terminal, so a bar would be seen rather than logged. */
    static bool errorStreamIsTerminal();

    void update (double fraction);
    void finish();

private:
    bool enabled;
    int lastPercent = -1;
};
} // namespace quaventa::render
