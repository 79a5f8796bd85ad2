// Writes pictures of the kit's widgets, a popup menu, the glass overlay and the top bar at 1x
// and 2x, for a look without a host. Disabled in normal runs:
//   solvane_editor_tests --gtest_also_run_disabled_tests --gtest_filter='UiPictures.*'
// writes PNGs into $SOLVANE_PICTURES_DIR (default: the temporary folder).
#include "editor/TopBar.h"

#include "browser/DrawableResource.h"
#include "uikit/GlassButton.h"
#include "uikit/GlassOverlay.h"
#include "uikit/GlassPainters.h"
#include "uikit/GlassSettings.h"
#include "uikit/LookAndFeels.h"
#include "uikit/MenuPainters.h"
#include "uikit/Palette.h"
#include "uikit/ToolKey.h"

#include "DesktopWindow.h"
#include "ImageChecks.h"
#include "Pictures.h"

#include <gtest/gtest.h>

namespace
{
namespace palette = tarn::palette;
using solvane::test::writePicture;

constexpr float scales[] = { 1.0f, 2.0f };

// The component over a background, the way a window at that scale paints it.
juce::Image snapshot (juce::Component& component, float scale, juce::Colour background)
{
    // Fills the whole image with the background first, so any part the component leaves
    // transparent shows that colour rather than empty pixels.
    return solvane::test::paintImage (component.getWidth(), component.getHeight(), [&] (juce::Graphics& g)
    {
        g.fillAll (background);
        // Children are painted too, so a sheet comes out with its keys and field and a bar with
        // its keys.
        component.paintEntireComponent (g, true);
    }, scale);
}

// A stand-in for the editor's panel: something with colour and edges behind an overlay.
struct BusyBackground : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (palette::navyWarm);

        // Twelve discs, one hue step of 1/12 each. They run from x 40 to 898 (40 + 11 * 78) in
        // rows at y 120, 240 and 360, cycling by i % 3, so all sit inside the 1000 x 620 panel.
        for (int i = 0; i < 12; ++i)
        {
            g.setColour (juce::Colour::fromHSV ((float) i / 12.0f, 0.5f, 0.8f, 1.0f));
            g.fillEllipse ((float) (40 + i * 78), 120.0f + (float) (i % 3) * 120.0f, 60.0f, 60.0f);
        }

        g.setColour (palette::paperWarm);
        g.setFont (30.0f);
        g.drawText ("THE PANEL BEHIND", getLocalBounds(), juce::Justification::centred);
    }
};

// A sheet of samples: five glass keys, each in its own state; nine tool keys in a row below them;
// and a glass search field to the right, 700 x 130 in all.
struct KeySheet : juce::Component
{
    KeySheet()
    {
        const char* names[] = { "START", "BROWSE ALL", "CANCEL", "LOAD", "SAVE" };
        // Keys are 110 wide and step 124, leaving a 14 px gap: 20, 144, 268, 392, 516, so the last
        // one ends at 626.
        int x = 20;

        for (auto* name : names)
        {
            auto& key = keys.emplace_back (std::make_unique<tarn::GlassButton> (name));
            key->setBounds (x, 20, 110, 34);
            addAndMakeVisible (*key);
            x += 124;
        }

        // States are set by index in the order of the names above: START accented, BROWSE ALL
        // hovered, CANCEL on, LOAD disabled, SAVE pressed.
        keys[0]->accent = true;
        keys[1]->setState (juce::Button::buttonOver);
        keys[2]->on = true;
        keys[3]->setEnabled (false);
        keys[4]->setState (juce::Button::buttonDown);

        const struct
        {
            const char* name;
            const char* glyph;
            float height;
            bool toggles;
            bool on;
        } tools[] = {
            { "prev", "\xe2\x80\xb9", 17.0f, false, false }, { "next", "\xe2\x80\xba", 17.0f, false, false },
            { "default", "\xe2\x9f\xb2", 14.0f, false, false }, { "SAVE", nullptr, 15.0f, false, false },
            { "undo", "\xe2\x86\xb6", 15.0f, false, false },   { "redo", "\xe2\x86\xb7", 15.0f, false, false },
            { "A", nullptr, 15.0f, true, true },               { "B", nullptr, 15.0f, true, false },
            { "menu", "\xe2\x98\xb0", 15.0f, false, false },
        };

        // Tool keys step 40 from 20, so the ninth ends at 370 (20 + 8 * 40 + 30), clear of the
        // field at 420.
        x = 20;

        for (const auto& tool : tools)
        {
            auto& key = toolKeys.emplace_back (std::make_unique<tarn::parts::ToolKey> (tool.name, tool.toggles));
            key->glyph = tool.glyph;
            key->glyphHeight = tool.height;
            key->setToggleState (tool.on, juce::dontSendNotification);
            key->setBounds (x, 80, 30, 24);
            addAndMakeVisible (*key);
            x += 40;
        }

        // Index 1 is the next key and index 5 is the redo key, so one hovered and one disabled
        // tool key appear in the picture.
        toolKeys[1]->setState (juce::Button::buttonOver);
        toolKeys[5]->setEnabled (false);

        addAndMakeVisible (field);
        tarn::styleGlassEditor (field, "Search presets", true);
        field.setBounds (420, 76, 260, 32);

        setSize (700, 130);
    }

    // Inside the overlay the sheet is made non-opaque so the panel shows through. The field's
    // glass is drawn here, under the editor child that paints after it.
    void paint (juce::Graphics& g) override
    {
        if (opaque)
            g.fillAll (palette::navyWarm);

        tarn::drawGlassField (g, field.getBounds().toFloat());
    }

    std::vector<std::unique_ptr<tarn::GlassButton>> keys;
    std::vector<std::unique_ptr<tarn::parts::ToolKey>> toolKeys;
    juce::TextEditor field;
    bool opaque = true;
};

juce::PopupMenu sampleMenu()
{
    juce::PopupMenu sizes;
    // Only "100%" gets true for the last flag, so the sub-menu shows one ticked size.
    for (auto* size : { "75%", "100%", "125%", "150%", "200%" })
        sizes.addItem (tarn::makeMenuItem (size, {}, {}, true, juce::String (size) == "100%"));

    juce::PopupMenu menu;
    menu.addSectionHeader ("PRESETS");
    menu.addItem (tarn::makeMenuItem ("Browse presets", "Ctrl+B", {}));
    menu.addItem (tarn::makeMenuItem (juce::String (juce::CharPointer_UTF8 ("Save as\xe2\x80\xa6")), {}, {}));
    menu.addItem (tarn::makeMenuItem ("Load from file", {}, {}, false));
    menu.addSeparator();
    menu.addSectionHeader ("WINDOW");
    menu.addItem (tarn::makeSubMenuItem ("UI size", sizes, "100%"));
    menu.addItem (tarn::makeMenuItem ("Tooltips", "ON", {}));
    menu.addItem (tarn::makeMenuItem ("Show quick start at startup", "OFF", {}));
    menu.addItem (tarn::makeMenuItem ("Ticked entry", {}, {}, true, true));
    return menu;
}
} // namespace

// Sets global glass accent, tint alpha and the default look-and-feel. Only the look-and-feel is
// reset at the end, because `look` dies with this test.
TEST (UiPictures, DISABLED_Write)
{
    tarn::setGlassAccent (palette::orange);
    tarn::glassTintAlpha = 0.86f;
    tarn::MenuLook look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    for (const auto scale : scales)
    {
        // Every component is built anew for each scale, so nothing cached at one scale carries
        // into the other.
        KeySheet keys;
        writePicture (snapshot (keys, scale, palette::navyWarm), "glass-keys", scale);

        tarn::TopBar bar ("SOLVANE");
        bar.setLogo (tarn::loadDrawableResource ("wordmark-cream.svg"));
        bar.setPreset ("Warm Vocal Chain", "USER");
        bar.setUndoRedoEnabled (true, false);
        writePicture (snapshot (bar, scale, juce::Colours::black), "top-bar", scale);

        // The same bar is reused with a badge, slot B and a name too long for the box, to picture
        // how it is cut.
        bar.setBadge ("UPDATE 1.0.3");
        bar.setSlot (1, juce::String (juce::CharPointer_UTF8 ("B \xe2\x86\x92 A")));
        bar.setPreset ("A very long preset name that will never fit into the box", "FACTORY");
        writePicture (snapshot (bar, scale, juce::Colours::black), "top-bar-badge", scale);

        // The pointer over the name box, the next key and the B key.
        {
            // The window exists only for this block; (200, 20) lies inside the name box, so the
            // bar paints its hover state.
            solvane::test::DesktopWindow window (bar);
            window.moveTo ({ 200.0f, 20.0f });
            writePicture (snapshot (bar, scale, juce::Colours::black), "top-bar-name-hover", scale);
        }

        tarn::TopBar plain ("SOLVANE");
        plain.setBounds (0, 0, 1000, 40);
        writePicture (snapshot (plain, scale, juce::Colours::black), "top-bar-no-logo", scale);

        // The menu as JUCE shows it: a real popup window, painted into an image.
        {
            // A desktop window gives the menu something to open from. The 200 ms loop lets the
            // asynchronous menu window appear before the desktop is searched.
            juce::Component target;
            target.setBounds (100, 100, 40, 20);
            solvane::test::DesktopWindow window (target);
            auto menu = sampleMenu();
            menu.setLookAndFeel (&look);
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            {
                auto* menuWindow = juce::Desktop::getInstance().getComponent (i);

                // Every other showing desktop window is written under the same name, so a later
                // one overwrites an earlier one's file.
                if (menuWindow != &target && menuWindow->isShowing())
                    writePicture (snapshot (*menuWindow, scale, palette::navyWarm), "popup-menu", scale);
            }

            // Dismissing and running the loop again lets the menu windows close while `menu` and
            // `target` are still alive.
            juce::PopupMenu::dismissAllActiveMenus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }

        BusyBackground parent;
        parent.setSize (1000, 620);
        tarn::TopBar top ("SOLVANE");
        top.setLogo (tarn::loadDrawableResource ("wordmark-cream.svg"));
        parent.addAndMakeVisible (top);
        auto card = std::make_unique<KeySheet>();
        card->opaque = false;
        // The card size is the sheet's 700 wide and 330 high (130 + 200).
        const auto cardSize = juce::Point<int> (card->getWidth(), card->getHeight() + 200);
        // The overlay takes ownership of the card; its callback does nothing here.
        tarn::GlassOverlay overlay (parent, std::move (card), cardSize, [] {});
        parent.addAndMakeVisible (overlay);
        overlay.coverParent (0.8228571f);
        writePicture (snapshot (parent, scale, juce::Colours::black), "glass-overlay", scale);
    }

    // Cleared before `look` is destroyed, so the default never points at a dead object.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
