/*
 * Asks a hosted plug-in for its VST3 component through JUCE's extensions visitor, then queries
 * that component for the audio processor interface.
 */
#include "Vst3AudioProcessor.h"

#include <pluginterfaces/vst/ivstcomponent.h>

Steinberg::Vst::IAudioProcessor* audioProcessorOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    plugin.getExtensions (visitor);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    if (visitor.component != nullptr)
        visitor.component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));

    // Carries the reference queryInterface added; the caller must release it.
    return processor;
}
