// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>

namespace wm::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// A fresh application folder: the program's files of this test go there.
class AppFolder : public TempDir {
public:
    AppFolder();
    ~AppFolder();
};

// Writes bytes to a file (creating or replacing it); fails the test when it cannot.
void writeBytes(const std::string& path, std::string_view bytes);
// The bytes of a file ("" when it is missing).
std::string readBytes(const std::string& path);
bool exists(const std::string& path);
// Puts a folder with a file in it where `path` stands, so the path can neither be read as a
// file nor replaced by a rename (a failed write even for root); "keep" holds "keep".
void blockWithFolder(const std::string& path);
// Puts a link at `path` that leads back to itself through a second link beside it
// (`path` + ".loop"), so the path can be neither read nor written, even by root: the
// system's reason is "Too many levels of symbolic links".
void blockWithLinkLoop(const std::string& path);
// True when the two links of blockWithLinkLoop stand as it left them.
bool linkLoopStands(const std::string& path);

// The CP932 bytes of a UTF-8 text (for writing fixtures byte for byte).
std::string sjis(std::string_view utf8);

}  // namespace wm::testing
