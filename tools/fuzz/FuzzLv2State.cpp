// States an LV2 host restores, of arbitrary bytes. JUCE's LV2 wrapper takes the stored string
// (its size counts the closing zero), decodes it from base64 and hands the bytes to the
// processor; this target does the same, since the instrumented build has no LV2 module to host.
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = quaventa::fuzz::processor();
    const juce::String text (reinterpret_cast<const char*> (data), size);
    juce::MemoryBlock block;
    block.fromBase64Encoding (text);
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    quaventa::fuzz::checkProcessorIsSound();
    return 0;
}
