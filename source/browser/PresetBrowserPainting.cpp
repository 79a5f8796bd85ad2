/*
 * Draws the browser at fixed pixel positions: the glass panel and title, the search field's lens,
 * the sidebar with a count for each section, the column headings, the rows from the current scroll
 * on, a scroll thumb and a footer. Column widths are shares from columnsFor of the row width minus
 * the star column. Headings and rows use the same arithmetic, so they line up. visibleRowCount and
 * the star test in mouseDown rely on the same 40 px pitch and the same 262 + 34 star column as the
 * constants here.
 */
#include "PresetBrowser.h"

#include "uikit/FallbackText.h"
#include "uikit/Fonts.h"
#include "uikit/GlassPainters.h"
#include "uikit/GlassSettings.h"
#include "uikit/Palette.h"

// Painting: the glass panel, the sidebar with its counts, the column headings, the rows with
// star, name, category, voice chip and summary, the scroll bar and the footer.
namespace tarn
{
namespace
{
using palette::glassTint::cream;

// Sets the font and colour, then passes the text, area, justification and ellipsis flag on to
// drawText.
void fillText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
               juce::Colour colour, juce::Justification justification, bool ellipsis = false)
{
    g.setFont (font);
    g.setColour (colour);
    drawText (g, text, area, justification, ellipsis);
}

// The share of the row's text width each column gets.
struct Columns
{
    // Each field is a share of the row width after the star column; the four shares add up to 1.
    float name, category, chip, settings;
};

Columns columnsFor (bool hasChip)
{
    // With a chip column settings gets the remaining 0.34; without one it gets 0.40 and the chip
    // column has zero width.
    if (hasChip)
        return { 0.34f, 0.18f, 0.14f, 1.0f - 0.34f - 0.18f - 0.14f };

    return { 0.40f, 0.20f, 0.0f, 1.0f - 0.40f - 0.20f };
}

constexpr float rowLeft = 262.0f;
constexpr float firstRowTop = 140.0f;
// Rows are 38 px high on a 40 px pitch, which leaves a 2 px gap between them.
constexpr float rowPitch = 40.0f;
constexpr float rowHeight = 38.0f;
constexpr float starWidth = 34.0f;
const juce::Justification left = juce::Justification::centredLeft;
} // namespace

void PresetBrowser::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // The panel starts at y 98 with 18 px side margins; a height of height - 168 ends it 70 px
    // above the bottom, where the footer goes.
    const juce::Rectangle<float> panel (18.0f, 98.0f, width - 36.0f, height - 168.0f);
    g.setColour (palette::navyDeepWarm.withAlpha (0.76f));
    g.fillRoundedRectangle (panel, 8.0f);
    // A faint cream gradient over the panel's first 120 px, drawn on top of the navy fill.
    g.setGradientFill (juce::ColourGradient::vertical (cream (0.04f), 98.0f, cream (0.0f), 218.0f));
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (cream (0.08f));
    // The outline is offset by half a pixel so the 1 px stroke lands on whole pixels, and max
    // keeps its size from going negative in a tiny window.
    g.drawRoundedRectangle ({ 18.5f, 98.5f, std::max (0.0f, width - 37.0f), std::max (0.0f, height - 169.0f) }, 8.0f,
                            1.0f);
    g.setColour (cream (0.10f));
    g.fillRect (juce::Rectangle<float> (26.0f, 98.5f, width - 52.0f, 1.0f));

    fillText (g, "PRESETS", { 28.0f, 22.0f, 300.0f, 22.0f }, fontFor (typeface::condensedBold, 16.0f, 0.3f),
              palette::greyLightWarm, left);

    const auto search = searchBox.getBounds().toFloat();
    drawGlassField (g, search);
    // The magnifier lens sits 17 px inside the search field, with a short diagonal handle drawn
    // from just outside its edge.
    const juce::Point<float> lens (search.getX() + 17.0f, search.getCentreY() - 1.0f);
    g.setColour (palette::greyWarm);
    g.drawEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (lens), 1.6f);
    g.drawLine ({ lens + juce::Point<float> (4.3f, 4.3f), lens + juce::Point<float> (8.5f, 8.5f) }, 1.8f);

    paintSidebar (g);

    g.setColour (cream (0.08f));
    // Vertical divider between the sidebar and the rows.
    g.fillRect (juce::Rectangle<float> (250.0f, 108.0f, 1.0f, height - 180.0f));

    paintHeadings (g);
    g.setColour (cream (0.08f));
    g.fillRect (juce::Rectangle<float> (rowLeft, 136.0f, width - 300.0f, 1.0f));

    // The rows are filtered afresh on each paint and passed in, so paintRows and paintRow work on
    // one list.
    paintRows (g, visibleItems());

    g.setColour (cream (0.08f));
    g.fillRect (juce::Rectangle<float> (28.0f, height - 68.0f, width - 56.0f, 1.0f));
    paintFooter (g);
}

void PresetBrowser::paintSidebar (juce::Graphics& g) const
{
    const auto nameFont = fontFor (typeface::condensedSemiBold, 18.0f, 0.03f);
    const auto countFont = fontFor (typeface::condensedSemiBold, 16.0f, 0.0f);

    for (int i = 0; i < sidebar.size(); ++i)
    {
        // Sidebar entries are 31 px apart from y 108; the chosen entry gets a stronger fill than
        // the hovered one.
        const auto y = 108.0f + 31.0f * (float) i;
        const auto chosen = sidebar[i] == section;

        if (chosen || i == hoverEntry)
        {
            g.setColour (cream (chosen ? 0.14f : 0.08f));
            g.fillRoundedRectangle ({ 28.0f, y, 210.0f, 29.0f }, 6.0f);
        }

        fillText (g, sidebar[i], { 40.0f, y, 198.0f, 29.0f }, nameFont,
                  chosen ? palette::paperWarm : palette::paperWarm.withAlpha (0.92f), left);
        // The count box spans 28 to 226 and is right-aligned, ending 12 px before the name box;
        // sectionCount refilters the items for every entry on every paint.
        fillText (g, juce::String (sectionCount (sidebar[i])), { 28.0f, y, 198.0f, 29.0f }, countFont,
                  palette::greyLightWarm.withAlpha (0.8f), juce::Justification::centredRight);
    }
}

void PresetBrowser::paintHeadings (juce::Graphics& g) const
{
    // Example with width 1000 and a chip column: columnWidth is 666, NAME is 666 * 0.34 - 4 =
    // 222.44 wide, and CATEGORY starts at 296 + 226.44 = 522.44.
    const auto columnWidth = (float) getWidth() - 300.0f - starWidth;
    const auto columns = columnsFor (callbacks.chipTitle.isNotEmpty());
    const auto font = fontFor (typeface::condensedBold, 14.0f, 0.2f);
    const auto colour = palette::greyLightWarm.withAlpha (0.85f);
    const auto heading = [&] (const juce::String& text, float x, float w)
    {
        fillText (g, text, { x, 108.0f, std::max (0.0f, w), 26.0f }, font, colour, left);
    };

    heading ("NAME", 300.0f, columnWidth * columns.name - 4.0f);
    // NAME starts at 300, past the star column at 262 to 296; the later columns start at 296 plus
    // the shares before them, so NAME's 4 px trim leaves a gap.
    heading ("CATEGORY", 296.0f + columnWidth * columns.name, columnWidth * columns.category);

    if (callbacks.chipTitle.isNotEmpty())
        heading (callbacks.chipTitle, 296.0f + columnWidth * (columns.name + columns.category), columnWidth * columns.chip);

    heading ("SETTINGS", 296.0f + columnWidth * (columns.name + columns.category + columns.chip),
             columnWidth * columns.settings);
}

void PresetBrowser::paintRows (juce::Graphics& g, const std::vector<Item>& visible) const
{
    const auto rowWidth = (float) getWidth() - 300.0f;
    const auto count = (int) visible.size();
    const auto rows = visibleRowCount();

    if (count == 0)
    {
        // Each empty section gets its own hint; these strings must match the section names used by
        // the model.
        const auto message = section == "Favourites" ? "Click a star to add favourites"
                           : section == "User"       ? "Save a preset to see it here"
                           : section == "Recent"     ? "Presets you load show up here"
                                                     : "No presets match";
        fillText (g, message, { rowLeft, firstRowTop, rowWidth, 80.0f },
                  fontFor (typeface::condensedSemiBold, 17.0f, 0.0f), palette::greyLightWarm,
                  juce::Justification::centred);
        return;
    }

    // Draws at most visibleRowCount rows from scroll on; i is the on-screen row, numbered the same
    // way as hoverRow.
    for (int i = 0; i < rows && scroll + i < count; ++i)
        paintRow (g, visible[(size_t) (scroll + i)], { rowLeft, firstRowTop + rowPitch * (float) i, rowWidth, rowHeight },
                  i == hoverRow);

    if (count > rows)
    {
        const auto track = rowPitch * (float) rows;
        // Example: 9 rows shown of 30 gives a track of 360 and a thumb of 108; at the last scroll,
        // 21, the thumb top is 140 + 252 = 392, so it ends at the track's end. It is never shorter
        // than 24 px.
        const auto thumb = std::max (24.0f, track * (float) rows / (float) count);
        const auto thumbY = firstRowTop + (track - thumb) * (float) scroll / (float) std::max (1, count - rows);
        g.setColour (cream (0.18f));
        g.fillRoundedRectangle ({ (float) getWidth() - 32.0f, thumbY, 3.0f, thumb }, 1.5f);
    }
}

void PresetBrowser::paintRow (juce::Graphics& g, const Item& item, const juce::Rectangle<float> area,
                              const bool hovered) const
{
    const auto y = area.getY();
    const auto rowWidth = area.getWidth();
    const auto columnWidth = rowWidth - starWidth;
    const auto hasChip = callbacks.chipTitle.isNotEmpty();
    const auto columns = columnsFor (hasChip);

    // The selection is checked before the hover, so a hovered selected row keeps its accent.
    if (item.key() == selectedKey)
    {
        g.setColour (glassAccent().withAlpha (0.3f));
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (glassAccent().withAlpha (0.85f));
        // The outline is inset half a pixel so it lies inside the 38 px row.
        g.drawRoundedRectangle ({ rowLeft + 0.5f, y + 0.5f, std::max (0.0f, rowWidth - 1.0f), 37.0f }, 6.0f, 1.0f);
    }
    else if (hovered)
    {
        g.setColour (cream (0.09f));
        g.fillRoundedRectangle (area, 6.0f);
    }

    const auto favourite = isFavourite (item);
    // Favourites get one star glyph in amber, all other rows the other glyph in dimmed grey.
    fillText (g, juce::String::fromUTF8 (favourite ? "\xe2\x98\x85" : "\xe2\x98\x86"),
              { rowLeft, y, std::min (rowWidth, starWidth), rowHeight }, fontFor (typeface::condensedBold, 19.0f, 0.0f),
              favourite ? palette::amber : palette::greyWarm.withAlpha (0.8f), juce::Justification::centred);

    // Hidden presets draw their name at half alpha; the ellipsis flag is set so long names do not
    // run into the category.
    fillText (g, item.name, { 300.0f, y, std::max (0.0f, columnWidth * columns.name - 4.0f), rowHeight },
              fontFor (typeface::condensedSemiBold, 19.0f, 0.02f),
              item.hidden ? palette::paperWarm.withAlpha ((juce::uint8) 128) : palette::paperWarm, left, true);

    fillText (g, item.category, { 296.0f + columnWidth * columns.name, y, columnWidth * columns.category, rowHeight },
              fontFor (typeface::condensedSemiBold, 17.0f, 0.03f), palette::mistWarm, left, true);

    // A chip is drawn only when there is a chip column and the row has a voice; without a chipLook
    // callback it falls back to a dim cream fill.
    if (hasChip && item.voice.isNotEmpty())
    {
        const auto look = callbacks.chipLook ? callbacks.chipLook (item)
                                             : ChipLook { palette::cream.withAlpha (0.12f), palette::paperWarm };
        const auto font = fontFor (typeface::condensedBold, 12.5f, 0.12f);
        // The chip is as wide as its text plus 14 px of padding, but no wider than its column less
        // 4.
        const juce::Rectangle<float> chip (296.0f + columnWidth * (columns.name + columns.category), y + 9.0f,
                                           std::min (columnWidth * columns.chip - 4.0f, textWidth (font, item.voice) + 14.0f),
                                           20.0f);
        g.setColour (look.fill);
        g.fillRoundedRectangle (chip, 4.0f);
        fillText (g, item.voice, chip, font, look.text, juce::Justification::centred);
    }

    const auto settingsX = 296.0f + columnWidth * (columns.name + columns.category + columns.chip);
    fillText (g, item.summary, { settingsX, y, std::max (0.0f, columnWidth * columns.settings - 8.0f), rowHeight },
              fontFor (typeface::condensedSemiBold, 17.0f, 0.03f), palette::mistWarm.withAlpha ((juce::uint8) 230), left,
              true);
}

void PresetBrowser::paintFooter (juce::Graphics& g) const
{
    const auto height = (float) getHeight();
    // The footer text stops 44 px before KEEP OPEN when that key is showing, and is never wider
    // than 520.
    const auto width = keepOpenKey.isVisible() ? std::min ((float) keepOpenKey.getX() - 44.0f, 520.0f) : 520.0f;
    const auto* item = selectedItem();

    // A selection with a description or tags shows those; a preset with tags but no description
    // shows its name in place of the description.
    if (item != nullptr && (item->description.isNotEmpty() || ! item->tags.isEmpty()))
    {
        fillText (g, item->description.isNotEmpty() ? item->description : item->name, { 28.0f, height - 66.0f, width, 34.0f },
                  fontFor (typeface::condensedSemiBold, 16.0f, 0.03f), palette::paperWarm.withAlpha ((juce::uint8) 217),
                  juce::Justification::bottomLeft, true);
        // Tags are separated by two spaces here instead of the single space tagsText uses.
        fillText (g, tagsText (*item).replace (" #", "  #"), { 28.0f, height - 34.0f, width, 34.0f },
                  fontFor (typeface::condensedSemiBold, 14.0f, 0.04f), palette::greyLightWarm,
                  juce::Justification::topLeft, true);
        return;
    }

    int factory = 0;
    int user = 0;

    // The counts cover all loaded items, whatever the section, search or factory and user
    // switches.
    for (const auto& row : items)
        ++(row.user ? user : factory);

    fillText (g, juce::String (factory) + juce::String::fromUTF8 (" factory \xc2\xb7 ") + juce::String (user)
                     + juce::String::fromUTF8 (" user \xc2\xb7 Double-click to load"),
              { 28.0f, height - 68.0f, width, 68.0f }, fontFor (typeface::condensedSemiBold, 16.0f, 0.03f),
              palette::greyLightWarm, left);
}
} // namespace tarn
