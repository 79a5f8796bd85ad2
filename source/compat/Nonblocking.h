#pragma once

// Marks a function that runs on the audio thread. Under clang's RealtimeSanitizer
// (-fsanitize=realtime, scripts/sanitize realtime) every call into it is watched, and an
// allocation, a lock or a system call anywhere beneath it is reported; other compilers see
// nothing. It goes after the parameter list (and noexcept), in the declaration and the
// definition alike.
#if defined(__clang__) && defined(__has_cpp_attribute)
 #if __has_cpp_attribute(clang::nonblocking)
  #define SOLVANE_NONBLOCKING [[clang::nonblocking]]
 #endif
#endif

#ifndef SOLVANE_NONBLOCKING
 #define SOLVANE_NONBLOCKING
#endif
