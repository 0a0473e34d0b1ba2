// The lookup's shared state: the search mode and scope, and the stop request.
#pragma once

#include <cstdint>

namespace wm {

// 0 incremental, 1 prefix, 2 middle, 3 suffix, 4 text in translation, 5 text in example, 6 wildcard.
extern int SearchMode;
// 0 words and phrases, 1 words only, 2 phrases only.
extern int SearchScope;
// 1 asks the running search (or line count) to stop.
extern int StopFlag;

}  // namespace wm
