#pragma once

#include <juce_core/juce_core.h>

namespace quaventa::render
{
/** Passes an input stream through and remembers whether a read came back short: that is how an
    audio reader meets the end of a file whose header promised more. */
class ShortReadWatch : public juce::InputStream
{
public:
    explicit ShortReadWatch (std::unique_ptr<juce::InputStream> sourceToWatch);

    bool sawShortRead() const { return shortRead; }
    void forget() { shortRead = false; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> source;
    bool shortRead = false;
};
} // namespace quaventa::render
