// State XML texts, as presets and hosts hand them over.
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzing::processor();
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));
    processor.loadStateFromXml (juce::XmlDocument (text).getDocumentElement());
    fuzzing::checkProcessorIsSound();
    return 0;
}
