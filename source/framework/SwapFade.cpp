#include "SwapFade.h"

void SwapFade::process (float* const*, int, int, double, int, double) noexcept
{
}
