#include "../processor/ParameterTable.h"
#include "Lv2Host.h"
#include "TestSignals.h"
#include "Vst3Host.h"
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#if QUAVENTA_HAS_LV2

namespace
{
/** LV2 knows no skew: its host maps a control linearly over the range. This is where the same
    plain value sits on such a control. */
float linearPosition (int index, float normalised)
{
    const auto& declared = quaventa::parameterTable[static_cast<size_t> (index)];

    if (declared.kind != quaventa::ParameterKind::continuous)
        return normalised;

    const juce::NormalisableRange<float> range (declared.start, declared.end, declared.step, declared.skew);
    const auto plain = range.snapToLegalValue (range.convertFrom0to1 (normalised));
    return (plain - declared.start) / (declared.end - declared.start);
}
} // namespace

TEST (Lv2Module, LoadsAndSoundsExactlyAsTheVst3Module)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    auto lv2 = Lv2Host::load (sampleRate, blockSize);
    auto vst3 = Vst3Host::load (sampleRate, blockSize);
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);
    EXPECT_EQ (lv2->getName(), "Quaventa");

    // Periodic LFO waves only: the random waves draw from a fresh seed in every instance.
    struct Setting
    {
        int index;
        float normalised;
    };

    const Setting settings[] = { { quaventa::bufferSize, 0.3f }, { quaventa::bufferRepeats, 0.25f }, { quaventa::bufferSpeedRatio, 0.2f }, { quaventa::bufferSizeMod, 0.5f }, { quaventa::lfo1Wave, 4.0f / 6.0f }, { quaventa::filterType, 0.25f }, { quaventa::filterCutoff, 0.4f }, { quaventa::filterResonance, 0.6f }, { quaventa::filterCutoffMod, 0.7f }, { quaventa::delayTime, 0.35f }, { quaventa::delayFeedback, 0.6f }, { quaventa::delayTimeMod, 0.3f }, { quaventa::dryWet, 0.9f }, { quaventa::chainOrder, 0.6f } };

    for (auto* plugin : { lv2.get(), vst3.get() })
    {
        plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    for (const auto& s : settings)
    {
        const juce::String name = quaventa::parameterTable[static_cast<size_t> (s.index)].name;
        auto* own = Lv2Host::findByName (*lv2, name);
        ASSERT_NE (own, nullptr) << name;
        own->setValueNotifyingHost (linearPosition (s.index, s.normalised));
        vst3->getParameters()[s.index]->setValueNotifyingHost (s.normalised);
    }

    // Both formats hand parameter changes over at the start of the next block.
    juce::MidiBuffer midi;

    for (auto* plugin : { lv2.get(), vst3.get() })
    {
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        plugin->processBlock (silence, midi);
    }

    std::mt19937 generator (4);

    for (int block = 0; block < 200; ++block)
    {
        juce::AudioBuffer<float> lv2Buffer (2, blockSize);

        for (int c = 0; c < 2; ++c)
            TestSignals::fillWithNoise (lv2Buffer.getWritePointer (c), blockSize, generator, 0.6f);

        juce::AudioBuffer<float> vst3Buffer (lv2Buffer);
        lv2->processBlock (lv2Buffer, midi);
        vst3->processBlock (vst3Buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_EQ (lv2Buffer.getSample (c, n), vst3Buffer.getSample (c, n)) << "block " << block << ", sample " << n;
    }
}

TEST (Lv2Module, AStoredStateWhoseSizeItsTextCannotFillIsRefusedAndNothingChanges)
{
    // An LV2 host keeps the plug-in's state as a base64 string "size.characters" in its session
    // file, and a session file can come from anyone. A size below zero, or one the characters
    // cannot fill, once made the plug-in ask for gigabytes or for all of memory while restoring.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    auto lv2 = Lv2Host::load (sampleRate, blockSize);
    ASSERT_NE (lv2, nullptr);
    lv2->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    lv2->prepareToPlay (sampleRate, blockSize);
    auto* size = Lv2Host::findByName (*lv2, "Buffer Size");
    ASSERT_NE (size, nullptr);
    size->setValueNotifyingHost (0.25f);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    lv2->processBlock (buffer, midi);

    const auto before = size->getValue();
    juce::MemoryBlock saved;
    lv2->getStateInformation (saved);
    const auto text = saved.toString();
    const auto encoded = text.fromFirstOccurrenceOf ("StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    ASSERT_TRUE (encoded.containsChar ('.') && encoded.upToFirstOccurrenceOf (".", false, false).getIntValue() > 0) << text;

    for (const auto* crafted : { "-1.AAAA", "2000000000.A", "99999.AAAAAAAA" })
    {
        SCOPED_TRACE (crafted);
        const auto tampered = text.replace (encoded, crafted);
        lv2->setStateInformation (tampered.toRawUTF8(), static_cast<int> (tampered.getNumBytesAsUTF8()));
        lv2->processBlock (buffer, midi);

        EXPECT_EQ (size->getValue(), before) << "nothing was loaded";

        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE (std::isfinite (buffer.getMagnitude (c, 0, blockSize)));
    }

    // The state as it was still loads.
    size->setValueNotifyingHost (0.5f);
    lv2->processBlock (buffer, midi); // the host hands the change over with a block
    lv2->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    for (int block = 0; block < 4; ++block)
        lv2->processBlock (buffer, midi);

    EXPECT_EQ (size->getValue(), before);
}

#endif
