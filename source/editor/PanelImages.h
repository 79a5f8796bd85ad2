#pragma once

namespace vandrel::ui
{
// Empties the process-wide panel image cache; the last processor calls it as it goes.
void clearImageCache();
} // namespace vandrel::ui
