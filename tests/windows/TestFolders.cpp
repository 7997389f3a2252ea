#include "TestFolders.h"

#include <windows.h>

#include <shlobj.h>

namespace TestFolders
{
namespace
{
    const char* const moduleVariable = "QUAVENTA_WINDOWS_MODULE";
    const char* const dataVariable = "QUAVENTA_WINDOWS_TEST_DATA";
    const char* const factoryVariable = "QUAVENTA_FACTORY_PRESETS";
    const char* const outputVariable = "QUAVENTA_WINDOWS_TEST_OUTPUT";

    juce::File fromEnvironment (const char* variable)
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable (variable, {}));
    }
} // namespace

juce::File module() { return fromEnvironment (moduleVariable); }
juce::File moduleBinary() { return module().getChildFile ("Contents/x86_64-win/Quaventa.vst3"); }
juce::File data() { return fromEnvironment (dataVariable); }
juce::File factoryPresets() { return fromEnvironment (factoryVariable); }
juce::File output() { return fromEnvironment (outputVariable); }

juce::StringArray missingVariables()
{
    juce::StringArray missing;

    for (const auto* variable : { moduleVariable, dataVariable, factoryVariable, outputVariable })
        if (juce::SystemStats::getEnvironmentVariable (variable, {}).isEmpty())
            missing.add (variable);

    return missing;
}

juce::File roamingAppData()
{
    WCHAR path[MAX_PATH] = {};

    if (! SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE))
        return {};

    return juce::File (juce::String (path));
}
} // namespace TestFolders
