#include "StateXml.h"

namespace quaventa
{
namespace
{
    /** JUCE's parser loops for ever on a processing instruction inside an element, and state never
        has one: only a leading XML declaration is accepted. */
    bool hasOnlyALeadingDeclaration (const juce::String& text)
    {
        const auto first = text.indexOf ("<?");

        if (first < 0)
            return true;

        return text.substring (0, first).trim().isEmpty() && text.indexOf (first + 2, "<?") < 0;
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText (const void* data, size_t size)
{
    const auto* text = static_cast<const char*> (data);
    const auto length = static_cast<int> (std::min (size, static_cast<size_t> (std::numeric_limits<int>::max())));

    if (text == nullptr || ! juce::CharPointer_UTF8::isValidString (text, length))
        return nullptr;

    const auto xmlText = juce::String::fromUTF8 (text, length);

    if (! hasOnlyALeadingDeclaration (xmlText))
        return nullptr;

    return juce::parseXML (xmlText);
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
