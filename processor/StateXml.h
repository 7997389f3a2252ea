#pragma once

#include <juce_core/juce_core.h>

namespace quaventa
{
/** The root element of every Quaventa state and preset file. */
inline constexpr const char* stateType = "QUAVENTA";

/** The state's attribute that holds the current preset's name. */
inline constexpr const char* presetNameAttribute = "preset_name";

/** The host state's root attribute that keeps the instance's song seed, so that a reopened project
    draws the same random values along the song. Presets never carry it. */
inline constexpr const char* songSeedAttribute = "song_seed";

/** Parses state XML text from a host or a tool. Text that JUCE's parser cannot take safely is
    refused before it sees it: ill-formed UTF-8 (a truncated multi-byte sequence would let it read
    past the end, an overlong one makes JUCE's strings write past theirs) and processing
    instructions after the declaration (it would never return). */
std::unique_ptr<juce::XmlElement> parseXmlText (const void* data, size_t size);

/** The XML of a JUCE state block ("VC2!", length, text); null if the block is not one. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);

/** Parses a preset file as any text editor may have saved it: UTF-8 with or without a byte-order
    mark, or UTF-16 in either byte order with one. Comments may hold anything; a processing
    instruction after the declaration, which JUCE's parser cannot take, is read as plain text. */
std::unique_ptr<juce::XmlElement> parsePresetFile (const void* data, size_t size);

/** Reads and parses a preset file as above; null if it cannot be read or parsed. */
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);
} // namespace quaventa
