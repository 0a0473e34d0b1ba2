/*
 * Defines the handoff globals with their starting values: menu mode, an empty key and no search
 * text.
 */
#include "engine/edit/entry_handoff.h"

namespace wm {

int MstmntOpenMode = 0;
std::string MstmntWord;
std::int32_t MstmntAutoID = 0;
std::string MstmntSearchText;

}  // namespace wm
