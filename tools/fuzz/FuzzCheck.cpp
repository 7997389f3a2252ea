#include "FuzzCheck.h"
#include "../../tests/TestHome.h"

namespace quaventa::fuzz
{
QuaventaAudioProcessor& processor()
{
    // The plug-in makes its presets folder in the home folder: whoever runs the fuzzer, that is a
    // temporary one of its own.
    static const auto home = TestHome::create();
    // Both live until the process ends: libFuzzer leaves through exit(), and JUCE's shutdown
    // must not run while static destructors are already tearing things down.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = []
    {
        auto* p = new QuaventaAudioProcessor();
        p->setPlayConfigDetails (2, 2, 44100.0, 64);
        p->prepareToPlay (44100.0, 64);
        return p;
    }();
    juce::ignoreUnused (home, juceInitialiser);
    return *instance;
}

void checkProcessorIsSound()
{
    auto& p = processor();

    for (int i = 0; i < quaventa::numParameters; ++i)
    {
        const auto& declared = quaventa::parameterTable[static_cast<size_t> (i)];
        const auto value = p.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (static_cast<size_t> (i))].id)->load();
        const auto range = p.getValueTreeState().getParameter (declared.id)->getNormalisableRange();

        if (! std::isfinite (value) || value < range.start || value > range.end)
            std::abort();
    }

    juce::AudioBuffer<float> buffer (2, 64);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 64; ++n)
            buffer.setSample (c, n, 0.5f * std::sin (0.3f * static_cast<float> (n)));

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 64; ++n)
            if (! std::isfinite (buffer.getSample (c, n)) || std::abs (buffer.getSample (c, n)) > 1.0f)
                std::abort();
}
} // namespace quaventa::fuzz
