// Host state blocks of arbitrary bytes.
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzing::processor();
    processor.setStateInformation (data, static_cast<int> (size));
    fuzzing::checkProcessorIsSound();
    return 0;
}
