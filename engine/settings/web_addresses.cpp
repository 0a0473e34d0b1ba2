/*
 * Decides which web-view browser commands record the shown address, and adds that address to the
 * front of the address list when it is absent.
 */
#include "engine/settings/web_addresses.h"

#include <algorithm>

namespace wm {

bool WebNavigateRecordsAddress(int command)
{
    return command != kWebStop && command != kWebRefresh;
}

bool RecordShownAddress(std::vector<std::string>& items, const std::string& shown)
{
    if (std::find(items.begin(), items.end(), shown) != items.end())
        return false;
    items.insert(items.begin(), shown);
    return true;
}

}  // namespace wm
