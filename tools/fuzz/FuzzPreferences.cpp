// Preferences files of arbitrary bytes, read as the plug-in reads its own: reloaded from the
// file, then asked for the editor's size.
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& preferences = quaventa::fuzz::processor().getPreferences();
    preferences.getFile().replaceWithData (data, size);
    preferences.reload();

    for (const auto* key : { "ui_width", "ui_height" })
        juce::ignoreUnused (preferences.getIntValue (key, 0));

    // Nothing read may be written back to the file.
    preferences.setNeedsToBeSaved (false);
    return 0;
}
