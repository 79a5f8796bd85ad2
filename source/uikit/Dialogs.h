#pragma once

#include "online/UpdateInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The kit's three dialogs on JUCE alert windows: a yes/no question, the update notice and a
// plain message. Each returns at once; the window is centred over the parent, drawn with
// the given look-and-feel (none: the window's own), owned by JUCE's modal manager and
// deleted when dismissed; then the parent, or the component of its window last given the
// keyboard, has the keys again. Callbacks keep copies of what they need, so the caller may go
// away first.
namespace tarn
{
// Opens a web address; the default is the desktop's browser through the shell-free opener.
using AddressOpener = std::function<bool (const juce::String&)>;

std::unique_ptr<juce::AlertWindow> makeAlert (juce::Component* parent,
                                              juce::LookAndFeel* lookAndFeel,
                                              const juce::String& title,
                                              const juce::String& message);

// onYes runs once when the yes key (or Return) dismisses the window; the no key, Escape or
// any other way out calls nothing.
void askYesNo (juce::Component* parent,
               juce::LookAndFeel* lookAndFeel,
               const juce::String& title,
               const juce::String& message,
               const juce::String& yesText,
               const juce::String& noText,
               std::function<void()> onYes);

// "Update available" with DOWNLOAD (only for a valid download link, taken as it is now) and
// LATER; DOWNLOAD opens the link with the opener.
void showUpdateAlert (juce::Component* parent,
                      juce::LookAndFeel* lookAndFeel,
                      const online::UpdateInfo& info,
                      AddressOpener openAddress = {});

// One OK key, answering Return and Escape.
void showMessage (juce::Component* parent,
                  juce::LookAndFeel* lookAndFeel,
                  const juce::String& title,
                  const juce::String& message);
} // namespace tarn
