// State XML texts, as presets and hosts hand them over.
#include "../../processor/StateXml.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = quaventa::fuzz::processor();
    if (const auto xml = quaventa::parseXmlText (data, size))
        processor.loadStateFromXml (*xml);
    quaventa::fuzz::checkProcessorIsSound();
    return 0;
}
