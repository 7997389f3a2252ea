#include "StateXml.h"

namespace quaventa
{
std::unique_ptr<juce::XmlElement> parseXmlText (const void* data, size_t size)
{
    const auto* text = static_cast<const char*> (data);
    const auto length = static_cast<int> (std::min (size, static_cast<size_t> (std::numeric_limits<int>::max())));

    if (text == nullptr || ! juce::CharPointer_UTF8::isValidString (text, length))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, length));
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (storedLength <= 0)
        return nullptr;

    return parseXmlText (juce::addBytesToPointer (data, 8), static_cast<size_t> (std::min (sizeInBytes - 8, storedLength)));
}
} // namespace quaventa
