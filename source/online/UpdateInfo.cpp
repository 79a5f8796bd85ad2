/*
 * Delegates the download-link test to the compatibility layer's https address check.
 */
#include "UpdateInfo.h"

#include "compat/WebAddress.h"

namespace tarn::online
{
bool isValidUpdateUrl (const UpdateInfo& info)
{
    return compat::isWellFormedHttpsAddress (info.download);
}
} // namespace tarn::online
