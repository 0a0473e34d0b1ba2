// What the database layer's refusals beside a foreign side file say, and small dictionaries
// for the side-file tests of the layer.
#pragma once

#include <string>
#include <vector>

#include "tests/support/fixture_db.h"

namespace wm::testing {

// Why a side file cannot be the dictionary's own.
inline constexpr const char* kOtherLogWhy = "この辞書は WAL モードではないため、ほかのデータベースが残したログです";
inline constexpr const char* kNoFileWhy = "通常のファイルではありません";

// The description of the error that refuses to open the dictionary at `path` for `side`.
inline std::string openRefusal(const std::string& path, const std::string& side, const std::string& why)
{
    return "データベース ファイル '" + path + "' を開けません。そばにある '" + side +
           "' はこの辞書のファイルではありません（" + why +
           "）。このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。";
}

// `n` entries "<prefix>0", "<prefix>1", ...
inline std::vector<Entry> numberedEntries(const std::string& prefix, int n)
{
    std::vector<Entry> out;
    for (int i = 0; i < n; ++i)
        out.push_back({prefix + std::to_string(i), "", 1, "訳" + std::to_string(i), ""});
    return out;
}

}  // namespace wm::testing
