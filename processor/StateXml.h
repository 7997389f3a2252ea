#pragma once

#include <juce_core/juce_core.h>

namespace quaventa
{
/** Parses XML text from outside (host state, preset files). Text that is not valid UTF-8 is
    refused before JUCE's parser sees it: a truncated multi-byte sequence would let the parser
    read past the end of the text. */
std::unique_ptr<juce::XmlElement> parseXmlText (const void* data, size_t size);

/** The XML of a JUCE state block ("VC2!", length, text); null if the block is not one. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);
} // namespace quaventa
