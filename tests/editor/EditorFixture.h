#pragma once

#include "JucePrinters.h"
#include "editor/SolvaneEditor.h"
#include "framework/Settings.h"
#include "framework/SettingsValues.h"
#include "processor/SolvaneProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace solvane::test
{
// Makes every display report the given area for the life of the object, as a machine with
// that screen (less its panels) would.
class ScopedUserArea
{
public:
    explicit ScopedUserArea (juce::Rectangle<int> area) : saved (displays().displays)
    {
        set (area);
    }

    ~ScopedUserArea() { displays().displays = saved; }

    static void set (juce::Rectangle<int> area)
    {
        for (auto& display : displays().displays)
        {
            display.userArea = area;
            display.totalArea = area;
        }
    }

private:
    static juce::Displays& displays()
    {
        return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    }

    juce::Array<juce::Displays::Display> saved;
};

// Every size a component takes, in order.
struct SizeRecorder : juce::ComponentListener
{
    explicit SizeRecorder (juce::Component& c) : component (c) { component.addComponentListener (this); }
    ~SizeRecorder() override { component.removeComponentListener (this); }

    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        if (wasResized)
            sizes.push_back (c.getBounds().withZeroOrigin());
    }

    juce::Component& component;
    std::vector<juce::Rectangle<int>> sizes;
};

// A processor, and its editor made the way a host makes it.
class EditorFixture : public ::testing::Test
{
public:
    void TearDown() override
    {
        closeEditor();
        runMessageLoop();
    }

    EditorFixture() { useTestSettings(); }

    // A user who has met the quick start, so the window opens straight onto the panel, and
    // an update feed on a closed local port, so no update check leaves the machine.
    static void useTestSettings()
    {
        tarn::settings::setQuickStartShown (true);
        tarn::settings::storeValue ("updateUrl", "https://127.0.0.1:9/solvane.json");
    }

    SolvaneEditor& openEditor (float storedScale = 0.0f)
    {
        processor.platform.uiScale.store (storedScale);
        editor.reset (dynamic_cast<SolvaneEditor*> (processor.createEditorIfNeeded()));
        return *editor;
    }

    void closeEditor()
    {
        editor.reset();
    }

    static void runMessageLoop (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }

    SolvaneProcessor processor;
    std::unique_ptr<SolvaneEditor> editor;
};
} // namespace solvane::test
