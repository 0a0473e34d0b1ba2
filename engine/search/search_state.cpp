/*
 * Defines the shared search mode, scope and stop flag, each starting at 0.
 */
#include "engine/search/search_state.h"

namespace wm {

int SearchMode = 0;
int SearchScope = 0;
int StopFlag = 0;

}  // namespace wm
