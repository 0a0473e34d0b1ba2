// Where the program's files live, and what the file system says about a path.
#pragma once

#include <cstdint>
#include <string>

namespace wm::sys {

// The application folder: the folder of the executable, unless set explicitly (tests
// give every test a fresh folder of its own). No trailing "/" unless it is the root.
std::string appFolder();
void setAppFolder(const std::string& folder);

// The folder of the installation's own system files (speech characters and the like):
// "<application folder>/system".
std::string systemFolder();

// The folder for temporary files ($TMPDIR, else /tmp).
std::string tempFolder();

// Free bytes for the caller (kind 1) or total bytes (kind 2) of the file system that holds
// `path`, or its nearest existing parent folder; 0 on failure or for another kind.
std::uint64_t diskSpace(const std::string& path, int kind);

}  // namespace wm::sys
