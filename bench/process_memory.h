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

// The resident kB of this process's maps of files whose path ends in `suffix` (".wmidx",
// ".mdb"), from /proc/self/smaps: the pages of those files the process has touched and
// still holds; -1 when it cannot be read.
inline long mappedRssKb(const std::string& suffix)
{
    std::ifstream in("/proc/self/smaps");
    if (!in)
        return -1;
    std::string line;
    bool counting = false;
    long total = 0;
    while (std::getline(in, line)) {
        // A map's first line: "start-end perms offset dev inode [path]"; then "Field: value".
        const std::size_t colon = line.find(':');
        const std::size_t space = line.find(' ');
        if (space != std::string::npos && (colon == std::string::npos || colon > space)) {
            counting = line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
        } else if (counting && line.rfind("Rss:", 0) == 0) {
            total += std::strtol(line.c_str() + 4, nullptr, 10);
        }
    }
    return total;
}

}  // namespace wm::bench
