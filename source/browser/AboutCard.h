#pragma once

#include "uikit/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tarn
{
// The state of the update check as the about card shows it.
struct AboutUpdate
{
    enum Kind
    {
        notChecked = 0,
        upToDate = 1,
        available = 2,
        failed = 3
    };

    int kind = notChecked;
    juce::String version; // the latest version, for an available update only
};

// Everything the about card shows and does; the card knows no product. Every callback may
// be empty.
struct AboutInfo
{
    juce::String productName;
    juce::String tagline;
    std::shared_ptr<juce::Drawable> wordmark;
    std::shared_ptr<juce::Drawable> nameDrawable;
    juce::String version;
    int build = 0;
    juce::String manualUrl;
    juce::String websiteUrl;
    juce::Colour accent = palette::amber;
    std::function<AboutUpdate()> update;
    std::function<void()> openManual;

    // Starts a check for updates and later calls the completion with its result text.
    std::function<void (std::function<void (const juce::String&)> done)> checkNow;
};

// The about card: wordmark and tagline on the left; version, update state and the keys to
// check for updates, open the manual and the maker's site on the right. Shown in the
// editor's glass overlay at 960 x 420.
// The card's rows and the column their values start at, for its layout and its painting.
namespace aboutCardLayout
{
constexpr int rowHeight = 36;
constexpr int columnX = 380;
} // namespace aboutCardLayout

class AboutCard : public juce::Component
{
public:
    static constexpr int cardWidth = 960;
    static constexpr int cardHeight = 420;

    struct Row
    {
        juce::String label;
        juce::String value;
        bool highlighted = false;
    };

    // A key of the card: glass, or filled with the accent it points to. (A JUCE button is a
    // tooltip client already.)
    class Key : public juce::Button
    {
    public:
        Key (const juce::String& text, const juce::Colour* accentColour);

        const juce::Colour* accent;

    protected:
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    explicit AboutCard (AboutInfo info);
    ~AboutCard() override;

    // Reads the update state afresh; the editor calls it whenever the update checker changes.
    void refresh();

    const std::vector<Row>& getRows() const noexcept { return rows; }
    int rowsTop() const;
    Key& getCheckKey() noexcept { return checkKey; }
    Key& getManualKey() noexcept { return manualKey; }
    Key& getSiteKey() noexcept { return siteKey; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The text colour that reads on a key filled with the accent.
    static juce::Colour textOnAccent (juce::Colour accent);

private:
    void checkForUpdates();
    void openManual();
    void paintLeftColumn (juce::Graphics& g);

    AboutInfo info;
    int updateKind = AboutUpdate::notChecked;
    juce::String updateVersion;
    bool checking = false;
    juce::String checkMessage;
    std::vector<Row> rows;
    Key checkKey;
    Key manualKey;
    Key siteKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutCard)
};
} // namespace tarn
