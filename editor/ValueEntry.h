#pragma once

#include "../processor/ParameterTable.h"
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>

namespace quaventa
{
/** The small text field that "Enter Value..." opens over a control. It starts with the parameter's
    current text; Return sets what was typed, read as the render tool reads --set (a number in the
    parameter's unit, with or without the unit; a choice's label or index; on or off). An entry it
    cannot read changes nothing: the field stays, with a line saying why. Escape or a click
    elsewhere closes it. */
class ValueEntry : public juce::Component, private juce::TextEditor::Listener
{
public:
    ValueEntry (juce::RangedAudioParameter&, const ParameterDeclaration&);
    ~ValueEntry() override;

    /** Called once, when the entry is done; the owner deletes it later, never from within. */
    std::function<void()> onClose;

    /** Places the field over the given area of the parent, widened to fit its text. */
    void placeOver (juce::Rectangle<int> area);

    /** Reads the field's text; sets it and closes, or keeps the field and says why. */
    void submit();

    juce::TextEditor& getField() noexcept { return field; }
    juce::String getMessage() const { return message.getText(); }

    void resized() override;

    static constexpr int fieldHeight = 18;
    static constexpr int messageHeight = 30;

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override { submit(); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { close(); }
    void textEditorFocusLost (juce::TextEditor&) override { close(); }
    void close();

    juce::RangedAudioParameter& parameter;
    const ParameterDeclaration& declared;
    juce::TextEditor field;
    juce::Label message;
    bool closed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEntry)
};
} // namespace quaventa
