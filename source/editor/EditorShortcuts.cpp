/*
 * Maps command-key shortcuts to undo, redo and copying the slot; true stops a key here, false lets
 * it travel on.
 */
#include "SolvaneEditor.h"

#include "processor/SolvaneProcessor.h"

// Only Ctrl combinations are ours; every other key, Ctrl+C included, goes on to the host.
bool SolvaneEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    if (! modifiers.isCommandDown())
        return false;

    // Upper-cased so a letter compares alike whichever case the key code arrives in.
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    const auto shift = modifiers.isShiftDown();
    auto& platform = solvaneProcessor.platform;

    if (code == 'Z')
    {
        if (shift)
            platform.redo();
        else
            platform.undo();

        return true;
    }

    if (code == 'Y' && ! shift)
    {
        platform.redo();
        return true;
    }

    if (code == 'C' && shift)
    {
        copySlot();
        return true;
    }

    return false;
}
