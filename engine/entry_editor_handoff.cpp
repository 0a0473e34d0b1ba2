#include "engine/entry_editor_handoff.h"

namespace wm {

int MstmntOpenMode = 0;
std::string MstmntWord;
std::int32_t MstmntAutoID = 0;
std::string MstmntSearchText;

void OpenEntryEditor()
{
    // The entry editor is not part of this program yet: the entry stays where it is.
}

}  // namespace wm
