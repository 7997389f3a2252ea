#pragma once

#include "RenderOptions.h"

namespace quaventa::render
{
/** Carries out one command line: a render or one of the listings. */
class RenderTool
{
public:
    explicit RenderTool (RenderOptions optionsToUse);

    /** Throws RenderError when the command cannot be carried out; no existing file is changed then. */
    void run();

private:
    void listPresets() const;
    void showInfo() const;
    void render() const;

    std::unique_ptr<juce::XmlElement> buildState (juce::XmlElement& currentState) const;
    void checkOutputsMayBeWritten() const;
    double hostSampleRate (double fileSampleRate) const;
    std::vector<juce::int64> randomiseSamples (double sampleRate, juce::int64 totalSamples) const;
    void saveState (const juce::XmlElement& state) const;

    RenderOptions options;
};
} // namespace quaventa::render
