/*
 * Forwards every call to the wrapped stream, which it owns; only read() adds something, noting
 * when fewer bytes arrive than were asked for.
 */
#include "ShortReadWatch.h"

namespace quaventa::render
{
ShortReadWatch::ShortReadWatch (std::unique_ptr<juce::InputStream> sourceToWatch)
    : source (std::move (sourceToWatch))
{
}

juce::int64 ShortReadWatch::getTotalLength() { return source->getTotalLength(); }

bool ShortReadWatch::isExhausted() { return source->isExhausted(); }

int ShortReadWatch::read (void* destBuffer, int maxBytesToRead)
{
    const auto bytesRead = source->read (destBuffer, maxBytesToRead);
    // Stays set through later full reads until forget() is called. Asking for 4096 bytes and
    // getting 1000 sets it.
    shortRead = shortRead || bytesRead < maxBytesToRead;
    return bytesRead;
}

juce::int64 ShortReadWatch::getPosition() { return source->getPosition(); }

bool ShortReadWatch::setPosition (juce::int64 newPosition) { return source->setPosition (newPosition); }
} // namespace quaventa::render
