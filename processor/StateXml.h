#pragma once

#include <juce_core/juce_core.h>

namespace quaventa
{
/** Parses XML text from outside (host state, preset files). Text that JUCE's parser cannot take
    safely is refused before it sees it: invalid UTF-8 (a truncated multi-byte sequence would let
    it read past the end) and processing instructions after the declaration (it would never
    return). */
std::unique_ptr<juce::XmlElement> parseXmlText (const void* data, size_t size);

/** The XML of a JUCE state block ("VC2!", length, text); null if the block is not one. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);
} // namespace quaventa
