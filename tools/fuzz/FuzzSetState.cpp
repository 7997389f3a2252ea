// Host state blocks of arbitrary bytes.
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = quaventa::fuzz::processor();
    processor.setStateInformation (data, static_cast<int> (size));
    quaventa::fuzz::checkProcessorIsSound();
    return 0;
}
