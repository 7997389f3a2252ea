#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quaventa
{
/** The sizes of the panels' fixed-size controls, in pixels of the design canvas. */
namespace panelSizes
{
    inline constexpr float knob = 38.0f;
    inline constexpr float smallControl = 24.0f; // modulation knobs and icon selectors
    inline constexpr float syncButton = 28.0f;
    inline constexpr float noteSyncButton = 14.0f;
} // namespace panelSizes

/** The grid every part of the window lays out with: each control centred in its cell. */
inline juce::Grid makeCentredGrid()
{
    juce::Grid grid;
    grid.justifyItems = juce::Grid::JustifyItems::center;
    grid.alignItems = juce::Grid::AlignItems::center;
    return grid;
}

/** The vertical rhythm the stage and output panels share, so their rows line up side by side:
    title bar, then two label-over-knob pairs with a spacer between them. */
inline juce::Array<juce::Grid::TrackInfo> panelRows()
{
    using Track = juce::Grid::TrackInfo;
    using juce::operator""_fr;
    using juce::operator""_px;
    return { Track (20_px), Track (1_fr), Track (2_fr), Track (1_fr), Track (1_fr), Track (2_fr) };
}
} // namespace quaventa
