#include "MessageThreadHandover.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
// JUCE's plug-in message thread is declared in a header of its plug-in client that needs the
// window system's declarations.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>
 #include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
#endif

namespace solvane::vst3
{
#if JUCE_LINUX || JUCE_BSD
struct MessageThreadHandover::Shared
{
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
};

MessageThreadHandover::MessageThreadHandover()
    : shared (std::make_unique<Shared>())
{
}

MessageThreadHandover::~MessageThreadHandover() = default;

void MessageThreadHandover::takeOverIfHostDriven()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread() || shared->messageThread->isRunning())
        return;

    messageManager->setCurrentThreadAsMessageThread();
}
#else
struct MessageThreadHandover::Shared
{
};

MessageThreadHandover::MessageThreadHandover() = default;
MessageThreadHandover::~MessageThreadHandover() = default;

void MessageThreadHandover::takeOverIfHostDriven()
{
}
#endif
} // namespace solvane::vst3
