/*
 * Shows a panel on a glass card over its parent. The constructor snapshots the parent and blurs
 * the picture into the backdrop, and it renders the card's shadow once. resized centres the card
 * and places the close key on it. paint then draws the dimmed view, the shadow, the backdrop
 * clipped to the card, a tint, a gradient and a rim. A click outside the card, the close key and
 * Escape all go to the owner's onClose.
 */
#include "GlassOverlay.h"

#include "GlassBlur.h"
#include "GlassSettings.h"
#include "Palette.h"
#include "Shadows.h"

#include <cmath>

namespace tarn
{
namespace
{
constexpr float cardCorner = 16.0f;

juce::DropShadow cardShadowStyle()
{
    // Black at 115/255, blur radius 30, offset 8 pixels down.
    return { juce::Colours::black.withAlpha ((juce::uint8) 115), 30, { 0, 8 } };
}

juce::Path cardPath (const juce::Rectangle<int> area)
{
    juce::Path path;
    path.addRoundedRectangle (area.toFloat(), cardCorner);
    return path;
}
} // namespace

GlassOverlay::GlassOverlay (juce::Component& parent, std::unique_ptr<juce::Component> contentToShow,
                            const juce::Point<int> cardSize, std::function<void()> onCloseRequested)
    : content (std::move (contentToShow)), contentSize (cardSize), onClose (std::move (onCloseRequested))
{
    // The overlay is not in the parent yet, so it is not in the picture.
    backdrop = makeGlassBackdrop (parent.createComponentSnapshot (parent.getLocalBounds(), true, 1.0f));

    // The shadow is blurred once here rather than on every paint; it moves with the card.
    const auto shadow = renderRoundedRectangleShadow (contentSize, cardCorner, cardShadowStyle());
    // The origin is added to the card's top-left when drawing, so the shadow follows the card
    // wherever resized puts it.
    cardShadow = shadow.image;
    cardShadowOrigin = shadow.origin;

    if (content != nullptr)
        addAndMakeVisible (*content);

    // Added after the content, so the close key lies in front of it.
    addAndMakeVisible (closeButton);
    closeButton.onClick = [this] { requestClose(); };

    // Takes the focus so that keyPressed receives Escape.
    setWantsKeyboardFocus (true);
}

GlassOverlay::~GlassOverlay() = default;

void GlassOverlay::coverParent (const float scale)
{
    const auto* parent = getParentComponent();

    // The negated test also turns away a NaN scale.
    if (parent == nullptr || ! (scale > 0.0f))
        return;

    // A 1000 x 700 parent at scale 0.75 gives 1334 x 934, which scales back to 1000.5 x 700.5 and
    // so covers it.
    setBounds (0, 0, (int) std::ceil ((float) parent->getWidth() / scale),
               (int) std::ceil ((float) parent->getHeight() / scale));
    setTransform (juce::AffineTransform::scale (scale));
}

void GlassOverlay::requestClose()
{
    if (onClose)
        onClose();
}

void GlassOverlay::resized()
{
    // Centred with integer halving: a 400 x 300 card on 800 x 600 sits at (200, 150).
    card = { getWidth() / 2 - contentSize.x / 2, getHeight() / 2 - contentSize.y / 2, contentSize.x, contentSize.y };

    if (content != nullptr)
        content->setBounds (card);

    // 28 x 28, its right edge 14 in from the card's right (42 - 28) and 14 below its top.
    closeButton.setBounds (card.getRight() - 42, card.getY() + 14, 28, 28);
}

void GlassOverlay::paint (juce::Graphics& g)
{
    // Dims the whole view at 89/255.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 89));

    const auto path = cardPath (card);

    // An image is drawn at the opacity of the colour last set: the shadow always goes on whole.
    if (cardShadow.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImageAt (cardShadow, card.getX() + cardShadowOrigin.x, card.getY() + cardShadowOrigin.y);
    }

    // The backdrop is a quarter size and is stretched back up, so it is resampled at high quality.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (backdrop.isValid())
    {
        // The whole backdrop stretched over the whole overlay: the card shows what lies behind it.
        g.setFillType (juce::FillType (backdrop,
                                       juce::AffineTransform::scale ((float) getWidth() / (float) backdrop.getWidth(),
                                                                     (float) getHeight() / (float) backdrop.getHeight())));
        g.fillPath (path);
    }

    // Warm tint over the backdrop, at the strength glassTintAlpha gives.
    g.setColour (palette::navyWarm.withAlpha (glassTintAlpha));
    g.fillPath (path);

    const auto area = card.toFloat();
    // Both points share x = 0, so the cream fades vertically from 15/255 at the card's top to
    // nothing at its bottom.
    g.setGradientFill (juce::ColourGradient (palette::cream.withAlpha ((juce::uint8) 15), 0.0f, area.getY(),
                                             palette::cream.withAlpha ((juce::uint8) 0), 0.0f, area.getBottom(), false));
    g.fillPath (path);

    g.setColour (palette::cream.withAlpha ((juce::uint8) 36));
    g.drawRoundedRectangle (area.reduced (0.5f), cardCorner, 1.0f);
}

void GlassOverlay::mouseDown (const juce::MouseEvent& event)
{
    // Only clicks outside the card close it; a click inside that reaches the overlay does nothing.
    if (! card.contains (event.getPosition()))
        requestClose();
}

bool GlassOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    // Escape with Shift, Ctrl or Alt, or with no onClose, returns false so the key passes on to
    // other handlers.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || modifiers.isShiftDown() || modifiers.isCtrlDown()
        || modifiers.isAltDown() || ! onClose)
        return false;

    onClose();
    return true;
}

GlassOverlay::CloseButton::CloseButton()
    : juce::Button ("close")
{
    setTooltip ("Close");
    // Like every key of the kit it never takes the keyboard focus: Escape must keep reaching
    // the overlay, and a Return meant for the host must never press it.
    setWantsKeyboardFocus (false);
}

void GlassOverlay::CloseButton::paintButton (juce::Graphics& g, const bool shouldDrawButtonAsHighlighted,
                                             const bool shouldDrawButtonAsDown)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto circle = juce::Rectangle<float> (width, height).reduced (0.5f);

    // Hovering brightens the wash from 0.10 to 0.16.
    g.setColour (palette::cream.withAlpha (shouldDrawButtonAsHighlighted ? 0.16f : 0.10f));
    g.fillEllipse (circle);
    g.setColour (palette::cream.withAlpha ((juce::uint8) 51));
    g.drawEllipse (circle, 1.0f);

    // A pressed cross drops half a pixel.
    const auto o = shouldDrawButtonAsDown ? 0.5f : 0.0f;
    g.setColour (palette::paperWarm);
    // The cross arms stop 10 pixels from each edge: in a 28-pixel key they run from 10 to 18.
    g.drawLine (10.0f, 10.0f + o, width - 10.0f, height - 10.0f + o, 1.6f);
    g.drawLine (width - 10.0f, 10.0f + o, 10.0f, height - 10.0f + o, 1.6f);
}

juce::Component& menuTargetFor (juce::Component& component)
{
    // The nearest GlassOverlay above the component, then whatever that overlay was added to.
    if (auto* overlay = component.findParentComponentOfClass<GlassOverlay>())
        if (auto* underCard = overlay->getParentComponent())
            return *underCard;

    return component;
}
} // namespace tarn
