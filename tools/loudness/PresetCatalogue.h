#pragma once

#include <juce_core/juce_core.h>

namespace quaventa::loudness
{
/** The factory preset catalogue (docs/presets.md): one "## Name" section per preset, each with a
    "Loudness:" line. A preset meant as a thin or sparse layer says so on that line ("a thin layer",
    "a sparse layer") and may sit further below the dry input than the others. */
class PresetCatalogue
{
public:
    explicit PresetCatalogue (const juce::String& markdown);

    bool isQuieterLayer (const juce::String& presetName) const;

    /** The catalogue with the preset's "Loudness:" line set to the figures given (in dB against the
        dry input: the median over the inputs and the range they span), keeping a layer mark; the
        line is added at the end of the section if missing. */
    void setLoudness (const juce::String& presetName, double medianDb, double lowestDb, double highestDb, int inputs);

    juce::String toString() const { return lines.joinIntoString ("\n"); }

private:
    /** The first line of the preset's section and the line after its end; -1 if absent. */
    juce::Range<int> sectionOf (const juce::String& presetName) const;
    int loudnessLineOf (const juce::String& presetName) const;

    juce::StringArray lines;
};
} // namespace quaventa::loudness
