// The private memory of this process: RssAnon (resident anonymous pages), which leaves out
// the pages of mapped files that VmHWM counts.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace wm::bench {

// RssAnon in kB now; -1 when it cannot be read.
inline long rssAnonKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("RssAnon:", 0) == 0)
            return std::strtol(line.c_str() + 8, nullptr, 10);
    return -1;
}

}  // namespace wm::bench
