/*
 * Makes each test's temporary folder with mkdtemp under the system's temporary folder, and removes
 * it with everything in it afterwards. AppFolder also names that folder the program's application
 * folder for the test's lifetime. The helpers write, read and block paths in it.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/sys/paths.h"
#include "platform/text/cp932.h"

namespace wm::testing {

TempDir::TempDir()
{
    std::string tmpl = sys::tempFolder() + "/wordmoor-test-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        ADD_FAILURE() << "cannot create a temporary folder";
    path_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Owner rights are added to the folder itself first, so a folder left read-only can still be
    // emptied; errors are ignored.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

AppFolder::AppFolder()
{
    sys::setAppFolder(path());
}

AppFolder::~AppFolder()
{
    sys::setAppFolder("");
}

void writeBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

void blockWithFolder(const std::string& path)
{
    // These calls throw on failure, so a folder that already stands at path with files in it ends
    // the test with an exception.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    writeBytes(path + "/keep", "keep");
}

void blockWithLinkLoop(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::remove(path + ".loop", ec);
    const std::string name = std::filesystem::path(path).filename().string();
    // For /t/a.dat, a.dat leads to a.dat.loop and a.dat.loop leads back to a.dat. Both texts are
    // relative to the folder.
    std::filesystem::create_symlink(name + ".loop", path);
    std::filesystem::create_symlink(name, path + ".loop");
}

bool linkLoopStands(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    std::error_code ec;
    return std::filesystem::read_symlink(path, ec) == name + ".loop" && !ec &&
           std::filesystem::read_symlink(path + ".loop", ec) == name && !ec;
}

std::string sjis(std::string_view utf8)
{
    return text::toCp932(utf8);
}

}  // namespace wm::testing
