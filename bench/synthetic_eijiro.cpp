/*
 * Writes the synthetic dictionary as a text file in this line format: eijiroLine builds each
 * entry's UTF-8 line, and writeEijiroSource refills one reused entry per index, converts its line
 * to CP932 and adds CR LF.
 */
#include "bench/synthetic_eijiro.h"

#include <cstdio>

#include "platform/text/cp932.h"

namespace wm::bench {

std::string eijiroLine(const SyntheticEntry& e)
{
    std::string line = "■" + e.word + " : ";
    if (!e.pronunciation.empty())
        line += "【発音】" + e.pronunciation + "、";
    line += e.description;
    if (!e.example.empty())
        line += " / 【用例】 " + e.example;
    return line;
}

bool writeEijiroSource(const std::string& path, std::uint64_t n)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    SyntheticEntry e;
    std::string bytes;
    bool ok = true;
    // A short write ends the loop, but the file is still closed and false is returned.
    for (std::uint64_t i = 0; i < n && ok; ++i) {
        fillSyntheticEntry(i, n, e);
        bytes = text::toCp932(eijiroLine(e));
        bytes += "\r\n";
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    return std::fclose(f) == 0 && ok;
}

}  // namespace wm::bench
