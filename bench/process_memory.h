// The private memory of this process: RssAnon (resident anonymous pages), which leaves out
// the pages of mapped files that VmHWM counts.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace wm::bench {

// A field of /proc/self/status in kB now ("RssAnon", "VmHWM"); -1 when it cannot be read.
inline long statusKb(const std::string& field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string lead = field + ":";
    while (std::getline(in, line))
        if (line.rfind(lead, 0) == 0)
            return std::strtol(line.c_str() + lead.size(), nullptr, 10);
    return -1;
}

// RssAnon in kB now; -1 when it cannot be read.
inline long rssAnonKb()
{
    return statusKb("RssAnon");
}

}  // namespace wm::bench
