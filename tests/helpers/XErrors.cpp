#include "XErrors.h"

#include <X11/Xlib.h>

namespace solvane::test
{
void ignoreXErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
} // namespace solvane::test
