// User preset files with arbitrary content.
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = quaventa::fuzz::processor();
    // The name is chosen once and each input overwrites the same file, so temporary files don't
    // pile up during a run.
    static const auto file = juce::File::createTempFile ("qvcp");
    file.replaceWithData (data, size);
    processor.getPresetBank().loadFromFile (file);
    quaventa::fuzz::checkProcessorIsSound();
    return 0;
}
