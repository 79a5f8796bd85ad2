/*
 * Ties one editor to the shared update checker. It listens for the checker's broadcasts, asks for
 * a due check when opened, and routes each result to the editor's callbacks. Critical updates are
 * shown whatever started the check; other results only when this editor asked through checkNow.
 */
#include "EditorLink.h"

#include "UpdateTexts.h"

namespace tarn::online
{
EditorLink::EditorLink (UpdateChecker& checkerToFollow)
    : checker (checkerToFollow)
{
    // A result still on its way belongs to the editors already open, not to this one.
    checker.dispatchPendingMessages();
    checker.addChangeListener (this);
}

EditorLink::~EditorLink()
{
    checker.removeChangeListener (this);
}

void EditorLink::opened()
{
    checker.checkIfDue();
}

bool EditorLink::checkNow()
{
    manual = true;
    return checker.checkNow();
}

void EditorLink::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &checker)
        return;

    if (onUpdateState)
        onUpdateState();

    // Cleared on every broadcast, so a later automatic result is not taken as the answer to an
    // earlier manual request.
    const auto wasManual = std::exchange (manual, false);

    if (checker.shouldShowCriticalUpdate())
    {
        if (onShowUpdate)
            onShowUpdate (checker.getInfo());

        return;
    }

    if (! wasManual)
        return;

    if (checker.getState() == UpdateChecker::updateAvailable)
    {
        if (onShowUpdate)
            onShowUpdate (checker.getInfo());

        return;
    }

    if (onMessage)
        onMessage (updateResultMessage (checker.getState()));
}

juce::String computeStatusBadge (const UpdateChecker& checker)
{
    return statusBadgeText (checker.isUpdateAvailable(), checker.getInfo().latest);
}
} // namespace tarn::online
