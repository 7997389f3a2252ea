/*
 * Tests the built VST3 module from the outside: first as a plain DLL with exports, a class factory
 * and a version resource, then as a plug-in loaded through HostedPlugin. Tests that host the
 * plug-in load an instance of their own, so parameter changes in one cannot reach another.
 * Parameter checks go through the text and normalised values a host sees. State checks write XML
 * or a memory block into a fresh instance and compare what it then reports.
 */
#include "HostedPlugin.h"
#include "TestFolders.h"
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/base/ipluginbase.h>
#include <map>
#include <windows.h>

using quaventa::render::HostedPlugin;

namespace
{
// Returns a new instance at 48 kHz with blocks of 512 samples. The caller must keep the pointer
// for as long as it uses the reference from instance().
std::unique_ptr<HostedPlugin> loadModule()
{
    return std::make_unique<HostedPlugin> (TestFolders::moduleBinary(), 48000.0, 512);
}

/** A class ID as VST3 stores it on Windows: the first two words in COM's mixed byte order,
    the two codes as big-endian characters. */
struct ClassId
{
    // The key by which the factory test finds the matching class.
    const char* category;
    // The first word is reversed as a whole: ABCDEF01 becomes 01 EF CD AB. The second is reversed
    // within each 16-bit half: 9182FAEB becomes 82 91 EB FA. The last eight bytes stay in reading
    // order.
    std::array<unsigned char, 16> bytes;
};

// ABCDEF01 9182FAEB "ObSt" "ObQv" and ABCDEF01 1234ABCD "ObSt" "ObQv", byte by byte.
const ClassId expectedClasses[] = {
    { "Audio Module Class", { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 'O', 'b', 'S', 't', 'O', 'b', 'Q', 'v' } },
    { "Component Controller Class", { 0x01, 0xEF, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB, 'O', 'b', 'S', 't', 'O', 'b', 'Q', 'v' } },
};

// Reads one string of a version resource in the first language its translation table lists. A
// missing table or key gives an empty string, so the caller's comparison fails with readable
// output instead of following a null pointer.
juce::String versionString (const std::vector<char>& info, const juce::String& key)
{
    // One entry of the resource's translation table. The field order and the 16-bit sizes must
    // match the bytes in the resource, because the query result is read directly as this struct.
    struct Translation
    {
        WORD language, codePage;
    };

    Translation* translation = nullptr;
    UINT length = 0;

    // The length is in bytes here, so a table too short to hold one entry is refused before its
    // fields are read.
    if (! VerQueryValueW (info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translation), &length) || length < sizeof (Translation))
        return {};

    const auto path = juce::String::formatted ("\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage) + key;
    wchar_t* value = nullptr;

    if (! VerQueryValueW (info.data(), path.toWideCharPointer(), reinterpret_cast<void**> (&value), &length) || value == nullptr)
        return {};

    // Copies the text, since value points into the caller's info buffer.
    return juce::String (value);
}

/** The hosted parameter with the given name, or null. */
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The first match wins, and the plug-in keeps ownership of the parameter.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

/** The value of every PARAM of a state, by ID. */
std::map<juce::String, double> storedValues (const juce::XmlElement& state)
{
    std::map<juce::String, double> values;

    // A repeated ID overwrites the earlier entry and a missing value reads as 0, so the map's size
    // is the number of distinct IDs.
    for (auto* param : state.getChildWithTagNameIterator ("PARAM"))
        values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");

    return values;
}
} // namespace

TEST (WindowsModule, ExportsTheVst3EntryPointsAndTheFactoryDescribesBothClasses)
{
    auto* module = LoadLibraryW (TestFolders::moduleBinary().getFullPathName().toWideCharPointer());
    ASSERT_NE (module, nullptr) << "the module needs a DLL that Windows does not have: " << TestFolders::moduleBinary().getFullPathName();

    for (const auto* entry : { "GetPluginFactory", "InitDll", "ExitDll" })
        EXPECT_NE (GetProcAddress (module, entry), nullptr) << entry;

    using GetFactory = Steinberg::IPluginFactory*(PLUGIN_API*) ();
    // GetProcAddress returns a generic function pointer; the step through void* avoids warnings
    // about casting between unrelated function types.
    const auto getFactory = reinterpret_cast<GetFactory> (reinterpret_cast<void*> (GetProcAddress (module, "GetPluginFactory")));
    ASSERT_NE (getFactory, nullptr);
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Orbistane");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    // The flags are a bit set, so only this bit is tested and others may be set too.
    EXPECT_NE (info.flags & Steinberg::PFactoryInfo::kUnicode, 0);

    for (const auto& expected : expectedClasses)
    {
        bool found = false;

        // Searches by category, so the order in which the factory lists its classes does not
        // matter.
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo classInfo;
            ASSERT_EQ (factory->getClassInfo (i, &classInfo), Steinberg::kResultOk);

            if (juce::String (classInfo.category) != expected.category)
                continue;

            found = true;
            EXPECT_STREQ (classInfo.name, "Quaventa");
            EXPECT_EQ (classInfo.cardinality, Steinberg::PClassInfo::kManyInstances);
            // A class ID is 16 raw bytes without a terminator, so it is compared as memory, not as
            // a string.
            EXPECT_EQ (std::memcmp (classInfo.cid, expected.bytes.data(), 16), 0)
                << expected.category << " has another class ID: projects saved with it would not find it";
        }

        EXPECT_TRUE (found) << expected.category;
    }

    // The factory's code lives in the module, so it must be released before the library is
    // unloaded.
    factory->release();
    FreeLibrary (module);
}

TEST (WindowsModule, VersionResourceNamesTheProductAndItsMaker)
{
    const auto path = TestFolders::moduleBinary().getFullPathName();
    DWORD handle = 0;
    const auto size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &handle);
    // A size of zero means that the file has no readable version resource.
    ASSERT_GT (size, 0u);
    std::vector<char> info (size);
    ASSERT_TRUE (GetFileVersionInfoW (path.toWideCharPointer(), 0, size, info.data()));

    // Will point into info, so it needs no freeing and is valid only while that buffer lives.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE (VerQueryValueW (info.data(), L"\\", reinterpret_cast<void**> (&fixed), &length));
    // The high 16 bits hold the major number and the low 16 the minor: 1.4 is 0x00010004. The next
    // field holds the last two numbers in the same way.
    EXPECT_EQ (fixed->dwFileVersionMS, (1u << 16) | 4u) << "1.4";
    EXPECT_EQ (fixed->dwFileVersionLS, 0u) << "0.0";

    EXPECT_EQ (versionString (info, "CompanyName"), "Orbistane");
    EXPECT_EQ (versionString (info, "ProductName"), "Quaventa");
    EXPECT_EQ (versionString (info, "FileDescription"), "Quaventa");
    EXPECT_EQ (versionString (info, "ProductVersion"), "1.4.0");
}

TEST (WindowsModule, HostSeesTheIdentity)
{
    const auto hosted = loadModule();
    auto& plugin = hosted->instance();
    const auto description = plugin.getPluginDescription();

    EXPECT_EQ (description.name, "Quaventa");
    EXPECT_EQ (description.manufacturerName, "Orbistane");
    EXPECT_EQ (description.version, "1.4.0");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (plugin.getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (plugin.acceptsMidi());
    EXPECT_FALSE (plugin.producesMidi());
    // The default settings ring on for four 60 ms passes twice, then sixteen 70 ms echoes.
    EXPECT_NEAR (plugin.getTailLengthSeconds(), 1.6, 1.0e-3);
    EXPECT_LE (plugin.getNumPrograms(), 1) << "no program list beyond the host's implicit one";
    EXPECT_TRUE (plugin.hasEditor());
}

TEST (WindowsModule, HostSeesTheParametersInOrderWithDefaultsTextsAndUnits)
{
    struct Expected
    {
        const char* name;
        const char* label;
        const char* defaultText;
    };

    // A row's position is the index expected of that parameter, so inserting a row shifts every
    // later one.
    const Expected table[] = {
        { "Buffer Size", "ms", "60" },
        { "Buffer Repeats", "", "4" },
        { "Buffer Speed Ratio", "", "1.000" },
        { "Buffer Size Mod", "%", "0.0" },
        { "Buffer Repeats Mod", "%", "0.0" },
        { "Buffer Speed Ratio Mod", "%", "0.0" },
        { "LFO1 Wave", "", "SINE" },
        { "LFO1 Rate", "Hz", "1.000" },
        { "LFO1 Sync", "", "Off" },
        { "LFO1 Synced Rate", "", "8 BARS" },
        { "Filter Type", "", "---" },
        { "Filter Cutoff", "Hz", "11000" },
        { "Filter Resonance", "%", "0.0" },
        { "Filter Cutoff Mod", "%", "0.0" },
        { "LFO2 Wave", "", "SINE" },
        { "LFO2 Rate", "Hz", "1.000" },
        { "LFO2 Sync", "", "Off" },
        { "LFO2 Synced Rate", "", "8 BARS" },
        { "Delay Time", "ms", "70" },
        { "Delay Feed", "%", "40.0" },
        { "Delay Mix", "%", "50.0" },
        { "Delay Time Mod", "%", "0.0" },
        { "LFO3 Wave", "", "SINE" },
        { "LFO3 Rate", "Hz", "1.000" },
        { "LFO3 Sync", "", "Off" },
        { "LFO3 Synced Rate", "", "8 BARS" },
        { "Amp", "dB", "0.000" },
        { "Dry/Wet", "%", "50.0" },
        { "Chain Order", "", "B -> F -> D" },
        { "Follow Song", "", "Off" },
        { "Buffer Sync", "", "Off" },
        { "Buffer Synced Size", "", "1/16" },
        { "Delay Sync", "", "Off" },
        { "Delay Synced Time", "", "1/8D" },
        { "Oversampling", "", "Off" },
        { "Render Oversampling", "", "Same" },
    };

    const auto hosted = loadModule();
    auto& plugin = hosted->instance();
    const auto& parameters = plugin.getParameters();
    // The table has 36 rows and the bypass comes after them, so at least 37 parameters are needed.
    // Stopping here keeps the indexed reads below in range; further parameters may follow.
    ASSERT_GE (parameters.size(), static_cast<int> (std::size (table)) + 1);

    for (int i = 0; i < static_cast<int> (std::size (table)); ++i)
    {
        auto* parameter = parameters[i];
        EXPECT_EQ (parameter->getName (100), table[i].name) << "index " << i;
        EXPECT_EQ (parameter->getLabel(), table[i].label) << table[i].name;
        // The instance is fresh, so its current value should be the default; the next check
        // confirms that on the normalised value.
        EXPECT_EQ (parameter->getText (parameter->getValue(), 100), table[i].defaultText) << table[i].name;
        EXPECT_NEAR (parameter->getDefaultValue(), parameter->getValue(), 1.0e-6) << table[i].name;
    }

    auto* bypass = plugin.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    // Indices start at 0, so the bypass is expected at 36, directly after the last row.
    EXPECT_EQ (parameters.indexOf (bypass), static_cast<int> (std::size (table))) << "the host's bypass follows the plug-in's own";
}

TEST (WindowsModule, TextTypedIntoTheHostSelectsTheValueItNames)
{
    struct Case
    {
        const char* name;
        const char* typed;
        const char* shown;
    };

    const auto hosted = loadModule();
    auto& plugin = hosted->instance();

    // Choices must come back exactly as typed, while numbers come back in the parameter's own
    // format: -6 is shown as -6.000.
    for (const auto& c : { Case { "LFO2 Wave", "SAW DOWN", "SAW DOWN" }, Case { "Filter Type", "NOTCH", "NOTCH" },
                           Case { "Chain Order", "D -> B -> F", "D -> B -> F" }, Case { "LFO1 Synced Rate", "1/16T", "1/16T" },
                           Case { "Buffer Size", "120", "120" }, Case { "Amp", "-6", "-6.000" }, Case { "LFO3 Rate", "2.5", "2.500" } })
    {
        auto* parameter = parameterNamed (plugin, c.name);
        ASSERT_NE (parameter, nullptr) << c.name;
        // The text becomes a normalised value from 0 to 1, is set as a host would set it, and is
        // then turned back into text.
        parameter->setValueNotifyingHost (parameter->getValueForText (c.typed));
        EXPECT_EQ (parameter->getText (parameter->getValue(), 100), c.shown) << c.name;
    }
}

TEST (WindowsModule, HostStateRestoresEveryValueAndThePresetNameInANewInstance)
{
    const auto first = loadModule();
    auto& plugin = first->instance();

    // Each value differs from the default in the table above, so a restore that did nothing would
    // be noticed.
    for (const auto& [name, text] : { std::pair { "Buffer Size", "250" }, std::pair { "Filter Type", "BPF" }, std::pair { "Filter Cutoff", "1800" },
                                      std::pair { "LFO3 Sync", "On" }, std::pair { "Delay Feed", "72.5" }, std::pair { "Chain Order", "F -> D -> B" } })
    {
        auto* parameter = parameterNamed (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
    }

    // Read after the parameter changes, so writing this state back below changes the preset name
    // and keeps the new values.
    auto named = first->readState();
    ASSERT_NE (named, nullptr);
    EXPECT_EQ (named->getStringAttribute ("preset_name"), "Init");
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the b and e of "bergang" would become part of \x9c. CharPointer_UTF8 makes JUCE
    // decode the bytes as UTF-8.
    const auto nonAsciiName = juce::String (juce::CharPointer_UTF8 ("\xc3\x9c"
                                                                    "bergang \xe2\x86\x92 Wien"));
    named->setAttribute ("preset_name", nonAsciiName);
    first->writeState (*named);

    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);

    // Starts from the defaults while the first instance stays alive for comparison.
    const auto second = loadModule();
    second->instance().setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));

    for (int i = 0; i < 34; ++i)
    {
        auto* saved = plugin.getParameters()[i];
        auto* restored = second->instance().getParameters()[i];
        // Compares the displayed texts, so differences smaller than the shown precision do not
        // count.
        EXPECT_EQ (restored->getText (restored->getValue(), 100), saved->getText (saved->getValue(), 100)) << saved->getName (100);
    }

    const auto restoredState = second->readState();
    ASSERT_NE (restoredState, nullptr);
    EXPECT_EQ (restoredState->getStringAttribute ("preset_name"), nonAsciiName) << "non-ASCII names survive the host's state";
}

TEST (WindowsModule, StateSavedByTheLinuxModuleLoadsUnchanged)
{
    const auto states = TestFolders::data().findChildFiles (juce::File::findFiles, false, "*.linux-state.qvcp");
    // Without this check, an empty folder would let the test pass with nothing compared.
    ASSERT_FALSE (states.isEmpty()) << "no states from the Linux module in " << TestFolders::data().getFullPathName();

    for (const auto& file : states)
    {
        const auto linuxState = juce::parseXML (file);
        ASSERT_NE (linuxState, nullptr) << file.getFileName();

        // A new instance for each file keeps values of the previous state from standing in for
        // ones that failed to load.
        const auto hosted = loadModule();
        hosted->writeState (*linuxState);
        const auto windowsState = hosted->readState();
        ASSERT_NE (windowsState, nullptr);

        EXPECT_EQ (windowsState->getStringAttribute ("preset_name"), linuxState->getStringAttribute ("preset_name"));
        const auto expected = storedValues (*linuxState);
        const auto seen = storedValues (*windowsState);
        // Equal counts of distinct IDs, together with the lookup of every expected ID below, prove
        // that both states hold the same set.
        ASSERT_EQ (seen.size(), 36u) << file.getFileName();
        ASSERT_EQ (expected.size(), 36u) << file.getFileName();

        // The tolerance grows with the value: 11000 may differ by 0.011, while anything up to 1
        // may differ by 0.000001. An ID that is absent makes at() throw, which fails the test.
        for (const auto& [id, value] : expected)
            EXPECT_NEAR (seen.at (id), value, 1.0e-6 * std::max (1.0, std::abs (value))) << file.getFileName() << ": " << id;
    }
}
