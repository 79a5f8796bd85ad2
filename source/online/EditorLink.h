#pragma once

#include "UpdateChecker.h"

#include <functional>

namespace tarn::online
{
// One per open editor: turns each finished update check into calls of the editor's three
// callbacks (refresh what shows the update state, show the update alert, show a message).
// Automatic checks only refresh; a check the user asked for also reports its result.
// Every callback may stay empty; each is called only when set.
class EditorLink : public juce::ChangeListener
{
public:
    explicit EditorLink (UpdateChecker& checkerToFollow = UpdateChecker::instance());
    ~EditorLink() override;

    // Called once at the end of the editor's construction: the once-per-process check.
    void opened();

    // A check the user asked for; false when one is still running (the request stays
    // marked and applies to the next result).
    bool checkNow();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    std::function<void()> onUpdateState;
    std::function<void (const UpdateInfo&)> onShowUpdate;
    std::function<void (const juce::String&)> onMessage;

private:
    UpdateChecker& checker;
    bool manual = false;

    JUCE_DECLARE_NON_COPYABLE (EditorLink)
};

// The badge text for the checker's current result ("UPDATE 1.0.3" or empty).
juce::String computeStatusBadge (const UpdateChecker& checker = UpdateChecker::instance());
} // namespace tarn::online
