#pragma once

// Under the realtime lane's sanitizer every call into a plug-in's SOLVANE_NONBLOCKING entry
// point is watched, down to the host's own objects the plug-in calls back into. What a test's
// host does inside such a call back (waiting, starting a thread) is the host's affair, not the
// plug-in's: for its scope the sanitizer looks away. Elsewhere this is nothing.
#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
  #include <sanitizer/rtsan_interface.h>
  #define SOLVANE_TEST_REALTIME_SANITIZER 1
 #endif
#endif

namespace solvane::test
{
struct HostCodeInsidePluginCall
{
   #if SOLVANE_TEST_REALTIME_SANITIZER
    __rtsan::ScopedDisabler disabler;
   #endif
};
} // namespace solvane::test
