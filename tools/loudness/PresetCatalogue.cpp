/*
 * Holds a Markdown text as a list of lines and rewrites one preset's figures in place. A lookup
 * finds the heading first and then searches only down to the next heading, so a change to one
 * preset leaves the others' text alone. Positions are looked up afresh in each call, because an
 * inserted line shifts the ones below it.
 */
#include "PresetCatalogue.h"

namespace quaventa::loudness
{
namespace
{
    const juce::String sectionPrefix ("## ");
    const juce::String loudnessPrefix ("Loudness:");

    // Tiny negatives take the plus sign, so -0.04 gives "+0.0 dB" and not a negative zero.
    juce::String decibels (double value)
    {
        const auto text = juce::String (std::abs (value), 1);
        return (value < -0.05 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) : juce::String ("+")) + text + " dB";
    }

    juce::String countText (int count)
    {
        const char* words[] = { "no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten" };
        return count >= 0 && count <= 10 ? juce::String (words[count]) : juce::String (count);
    }
} // namespace

PresetCatalogue::PresetCatalogue (const juce::String& markdown)
{
    lines.addLines (markdown);
}

juce::Range<int> PresetCatalogue::sectionOf (const juce::String& presetName) const
{
    // The whole line must match, case included, so a name that is only the start of another
    // heading finds nothing.
    const auto start = lines.indexOf (sectionPrefix + presetName);

    if (start < 0)
        return { -1, -1 };

    auto end = start + 1;

    while (end < lines.size() && ! lines[end].startsWith (sectionPrefix))
        ++end;

    return { start, end };
}

int PresetCatalogue::loudnessLineOf (const juce::String& presetName) const
{
    const auto section = sectionOf (presetName);

    for (auto i = section.getStart(); i >= 0 && i < section.getEnd(); ++i)
        if (lines[i].startsWith (loudnessPrefix))
            return i;

    return -1;
}

bool PresetCatalogue::isQuieterLayer (const juce::String& presetName) const
{
    const auto line = loudnessLineOf (presetName);
    return line >= 0 && (lines[line].contains ("a thin layer") || lines[line].contains ("a sparse layer"));
}

void PresetCatalogue::setLoudness (const juce::String& presetName, double medianDb, double lowestDb, double highestDb, int inputs)
{
    const auto section = sectionOf (presetName);

    if (section.getStart() < 0)
        return;

    auto text = loudnessPrefix + " median " + decibels (medianDb) + ", from " + decibels (lowestDb) + " to "
                + decibels (highestDb) + " over " + countText (inputs) + " inputs, against the dry input";
    const auto existing = loudnessLineOf (presetName);
    // The old text from its first semicolon on is carried over, semicolon included; without one
    // the line ends in a full stop.
    const auto mark = existing >= 0 ? lines[existing].fromFirstOccurrenceOf (";", true, false) : juce::String();
    text += mark.isNotEmpty() ? mark : juce::String (".");

    if (existing >= 0)
    {
        lines.set (existing, text);
        return;
    }

    // Before the blank line that closes the section.
    auto insertAt = section.getEnd();

    while (insertAt > section.getStart() + 1 && lines[insertAt - 1].trim().isEmpty())
        --insertAt;

    // With text at 12, a blank at 13 and the next heading at 14, insertAt is 13: the new blank
    // goes there, the figures to 14, and the old blank moves to 15.
    lines.insert (insertAt, "");
    lines.insert (insertAt + 1, text);
}
} // namespace quaventa::loudness
