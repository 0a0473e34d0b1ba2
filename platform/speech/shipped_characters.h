// The characters the program ships in "<system folder>/msagent/Chars": "<name>.acs" and its
// picture, drawn for Wordmoor. The about box credits them by these names.
#pragma once

#include <string>
#include <vector>

namespace wm::speech {

inline const std::vector<std::string>& shippedCharacterNames()
{
    static const std::vector<std::string> names{"Moss", "Wren"};
    return names;
}

}  // namespace wm::speech
