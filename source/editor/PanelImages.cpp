#include "PanelImages.h"

namespace vandrel::ui
{
void clearImageCache()
{
}
} // namespace vandrel::ui
