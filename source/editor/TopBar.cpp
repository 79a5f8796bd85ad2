/*
 * Lays out and runs a 1000×40 bar: a clickable preset name box with an optional badge, and a row
 * of tool keys. The constructor wires each key through addKey, which sets its glyph, a "title,
 * separator, text" tooltip and a click action. Most actions forward to owner-set callbacks that
 * may be assigned later. The COPY key flashes a fixed text and schedules a restore in the
 * CopiedRestores queue, whose timer fires for each due time in turn. Mouse handling and tooltips
 * share the fixed name-box and badge rectangles, and the badge is tested before the name box it
 * sits in.
 */
#include "TopBar.h"

#include "uikit/FallbackText.h"
#include "uikit/Fonts.h"

namespace tarn
{
namespace
{
// Shared by both arrow keys and the name box's own tooltip.
constexpr const char* presetsTitle = "PRESETS";
constexpr const char* presetsText = "Click the name for the list; the arrows step through.";
constexpr int copiedFlashMs = 900;

// setSlot compares against this to tell whether a flash is still running.
const juce::String copiedText { "COPIED" };

// A key's click calls the callback when the owner has set it.
std::function<void()> forwardTo (const std::function<void()>& callback)
{
    // The callback is captured by reference, not copied, so a callback the owner assigns after
    // construction is still reached. An empty one does nothing.
    return [&callback]
    {
        if (callback)
            callback();
    };
}

// The glyphs are static UTF-8 strings: the keys keep pointers to them.
constexpr const char* prevGlyph = "\xe2\x80\xb9";    // ‹
constexpr const char* nextGlyph = "\xe2\x80\xba";    // ›
constexpr const char* defaultGlyph = "\xe2\x9f\xb2"; // ⟲
constexpr const char* undoGlyph = "\xe2\x86\xb6";    // ↶
constexpr const char* redoGlyph = "\xe2\x86\xb7";    // ↷
constexpr const char* menuGlyph = "\xe2\x98\xb0";    // ☰
} // namespace

TopBar::TopBar (const juce::String& name)
    : productName (name)
{
    addKey (prevKey, prevGlyph, 17.0f, presetsTitle, presetsText, forwardTo (onPrev));
    addKey (nextKey, nextGlyph, 17.0f, presetsTitle, presetsText, forwardTo (onNext));
    addKey (defaultKey, defaultGlyph, 14.0f, "LOAD DEFAULT", "Back to the default preset.",
            forwardTo (onDefault));
    addKey (saveKey, nullptr, 15.0f, "SAVE", "Save over your user preset, or as a new one.",
            forwardTo (onSave));
    addKey (saveAsKey, nullptr, 15.0f, "SAVE AS", "Save the current settings as a new user preset.",
            forwardTo (onSaveAs));
    addKey (undoKey, undoGlyph, 15.0f, "UNDO", "Undo the last change (Ctrl/Cmd+Z).", forwardTo (onUndo));
    addKey (redoKey, redoGlyph, 15.0f, "REDO", "Redo the last undone change (Ctrl/Cmd+Y).",
            forwardTo (onRedo));
    // The slot keys only report the choice; their toggle states change when the owner calls
    // setSlot.
    addKey (slotAKey, nullptr, 15.0f, "A", "Settings slot A. Click to switch.", [this] { selectSlot (0); });
    addKey (slotBKey, nullptr, 15.0f, "B", "Settings slot B. Click to switch.", [this] { selectSlot (1); });
    addKey (copyKey, nullptr, 15.0f, "COPY", "Copy the current settings to the other slot.",
            forwardTo (onCopy));
    addKey (menuKey, menuGlyph, 15.0f, "MENU", "Window size, presets, MIDI, tooltips and more.",
            forwardTo (onMenu));

    // Starts on slot 0 with its copy label.
    setSlot (0, juce::String (juce::CharPointer_UTF8 ("A \xe2\x86\x92 B")));
    setSize (1000, 40);
}

TopBar::~TopBar() = default;

void TopBar::addKey (parts::ToolKey& key, const char* glyph, const float glyphHeight, const juce::String& title,
                     const juce::String& text, std::function<void()> action)
{
    key.glyph = glyph;
    key.glyphHeight = glyphHeight;
    key.setTooltip (tipText (title, text));
    key.onClick = std::move (action);
    addAndMakeVisible (key);
}

juce::String TopBar::tipText (const juce::String& title, const juce::String& text)
{
    // Every key tooltip and the bar's own tooltips use this one format.
    return title + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + text;
}

juce::Rectangle<float> TopBar::nameBoxBounds() noexcept
{
    // Fixed bar coordinates; repaintNameBox repaints the whole-pixel rectangle that covers it.
    return { 141.9f, 6.5f, 276.0f, 26.0f };
}

juce::Rectangle<float> TopBar::badgeBounds() const
{
    // An empty rectangle contains no point, so clicks and tooltips skip a missing badge.
    if (badgeText.isEmpty())
        return {};

    // Text width plus 16 px padding. The right edge stays at 412.9, inside the name box, so the
    // badge grows leftwards: 40 px of text gives width 56 at x 356.9.
    const auto width = textWidth (fontFor (typeface::condensedBold, 10.0f, 0.12f), badgeText) + 16.0f;
    return { 412.9f - width, 11.5f, width, 16.0f };
}

void TopBar::setPreset (const juce::String& name, const juce::String& tag)
{
    // An unchanged name and tag cost no repaint.
    if (name == presetName && tag == bankTag)
        return;

    presetName = name;
    bankTag = tag;
    repaintNameBox();
}

void TopBar::setBadge (const juce::String& text)
{
    if (text == badgeText)
        return;

    badgeText = text;
    repaintNameBox();
}

void TopBar::setSlot (const int slot, const juce::String& copyText)
{
    activeSlot = slot;
    // dontSendNotification changes the look only; the keys' onClick is not triggered.
    slotAKey.setToggleState (slot == 0, juce::dontSendNotification);
    slotBKey.setToggleState (slot == 1, juce::dontSendNotification);
    copyLabel = copyText;

    // A running COPIED flash keeps the key's text; its restore shows the new label.
    if (copyKey.getButtonText() != copiedText)
        copyKey.setButtonText (copyLabel);
}

void TopBar::selectSlot (const int slot)
{
    if (onSlot)
        onSlot (slot);
}

void TopBar::setUndoRedoEnabled (const bool canUndo, const bool canRedo)
{
    undoKey.setEnabled (canUndo);
    redoKey.setEnabled (canRedo);
}

void TopBar::setLogo (std::unique_ptr<juce::Drawable> drawable)
{
    logo = std::move (drawable);
    hasLogo = true;

    // The mark is part of the cached background.
    backgroundCache = {};
    repaint();
}

void TopBar::showCopied()
{
    // Each call queues its own restore 900 ms on, so repeated clicks each post one.
    copyKey.setButtonText (copiedText);
    copiedRestores.post (copiedFlashMs);
}

void TopBar::CopiedRestores::post (int delayMs)
{
    // Due times are on the wrapping 32-bit millisecond counter. With a single delay, later posts
    // are due later, so the front stays earliest.
    due.push_back (juce::Time::getMillisecondCounter() + (juce::uint32) delayMs);

    // A running timer is left alone; timerCallback re-arms it for the next due time.
    if (! isTimerRunning())
        startForNext();
}

void TopBar::CopiedRestores::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();

    // The signed difference survives counter wrap. Example: due 4294967000 and now 100 after
    // wrapping give 396, which is not negative, so the restore runs.
    while (! due.empty() && (juce::int32) (now - due.front()) >= 0)
    {
        due.pop_front();
        restore();
    }

    // Stops when nothing is queued; otherwise it re-arms for the new front.
    if (due.empty())
        stopTimer();
    else
        startForNext();
}

void TopBar::CopiedRestores::startForNext()
{
    // Clamped to at least 1 ms, so an already overdue front fires on the next tick.
    startTimer (std::max (1, (int) (juce::int32) (due.front() - juce::Time::getMillisecondCounter())));
}

void TopBar::repaintNameBox()
{
    // Covers the name box: 141.9 + 276 = 417.9 fits in 141 + 277 = 418, and 6.5 + 26 = 32.5 fits
    // in 6 + 27 = 33.
    repaint (141, 6, 277, 27);
}

void TopBar::setNameHover (const bool hover)
{
    // The cursor is set on every move; a repaint happens only when hover changes.
    setMouseCursor (hover ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (hover == nameHover)
        return;

    nameHover = hover;
    repaintNameBox();
}

void TopBar::mouseMove (const juce::MouseEvent& event)
{
    setNameHover (nameBoxBounds().contains (event.position));
}

void TopBar::mouseExit (const juce::MouseEvent&)
{
    setNameHover (false);
}

void TopBar::mouseUp (const juce::MouseEvent& event)
{
    // A press held a while still counts as a click; only a real move since the press does not.
    if (event.mods.isRightButtonDown() || event.source.hasMovedSignificantlySincePressed())
        return;

    // The badge lies inside the name box, so it is tested first, and a click on it never reaches
    // onNameClick.
    if (badgeBounds().contains (event.position))
    {
        if (onBadgeClick)
            onBadgeClick();
    }
    else if (nameBoxBounds().contains (event.position))
    {
        if (onNameClick)
            onNameClick();
    }
}

juce::String TopBar::getTooltip()
{
    // The tooltip depends on where the pointer is, so it is computed on each ask.
    return tooltipAt (getMouseXYRelative().toFloat());
}

juce::String TopBar::tooltipAt (const juce::Point<float> position) const
{
    // Only an UPDATE badge has its own tip; a point on any other badge falls through to the name
    // box tip.
    if (badgeBounds().contains (position) && badgeText.startsWith ("UPDATE"))
        return tipText ("UPDATE", "A newer version is available: what is new, and the download link.");

    if (nameBoxBounds().contains (position))
        return tipText (presetsTitle, presetsText);

    return {};
}

void TopBar::resized()
{
    // 0 at a width of 900 and 100 at the usual 1000, so slot A lands at 839. Only the right-hand
    // group follows the width; the left keys keep fixed x.
    const auto right = (float) getWidth() - 900.0f;
    const auto at = [] (float x) { return juce::roundToInt (x); };

    prevKey.setBounds (114, 8, 22, 23);
    nextKey.setBounds (424, 8, 22, 23);
    defaultKey.setBounds (452, 8, 24, 23);
    saveKey.setBounds (482, 8, 40, 23);
    saveAsKey.setBounds (528, 8, 54, 23);
    undoKey.setBounds (588, 8, 28, 24);
    redoKey.setBounds (622, 8, 28, 24);
    slotAKey.setBounds (at (right + 739.4f), 8, 24, 23);
    slotBKey.setBounds (at (right + 769.3f), 8, 24, 23);
    copyKey.setBounds (at (right + 799.2f), 8, 52, 23);
    menuKey.setBounds (at (right + 859.2f), 7, 29, 25);
}
} // namespace tarn
