// wordmoor-sample: builds the sample dictionary database from its text file.
//
//   wordmoor-sample <sample.txt> <out.mdb>
//       builds <out.mdb>; an existing file is never overwritten (exit code 1)
//   wordmoor-sample --install <appfolder> <sample.txt>
//       where no dictionary is registered in <appfolder> and the sample is not installed
//       there yet, builds <appfolder>/dictionaries/sample.mdb and registers it; else
//       says why it changes nothing
//
// Exit codes: 0 done, 1 failed (nothing is left behind), 2 wrong arguments.
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/db/db.h"
#include "sample_dictionary.h"

namespace {

constexpr const char* kProgram = "wordmoor-sample";

int usage()
{
    std::fprintf(stderr,
                 "usage: %s <sample.txt> <out.mdb>\n"
                 "       %s --install <appfolder> <sample.txt>\n",
                 kProgram, kProgram);
    return 2;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 1;
}

bool pathExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// wordmoor-sample <sample.txt> <out.mdb>
int buildCommand(const std::string& samplePath, const std::string& outPath)
{
    if (pathExists(outPath))
        return fail("'" + outPath + "' already exists; it is not overwritten. Remove it or choose another name.");
    std::vector<wm::sample::SampleEntry> entries;
    try {
        entries = wm::sample::readSampleDictionary(samplePath);
    } catch (const wm::sample::SampleFormatError& e) {
        return fail(samplePath + ":" + std::to_string(e.line()) + ": " + e.reason());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    try {
        wm::sample::buildSampleDatabase(entries, outPath);
    } catch (const wm::db::Error& e) {
        if (e.number() == wm::db::kErrFileExists)
            return fail("'" + outPath + "' already exists; it is not overwritten. Remove it or choose another name.");
        return fail("cannot build '" + outPath + "': " + e.description());
    }
    std::printf("%s: wrote %zu entries to '%s'\n", kProgram, entries.size(), outPath.c_str());
    return 0;
}

// wordmoor-sample --install <appfolder> <sample.txt>
int installCommand(const std::string& appFolder, const std::string& samplePath)
{
    wm::sample::InstallResult r;
    try {
        r = wm::sample::installSample(appFolder, samplePath);
    } catch (const wm::sample::SampleFormatError& e) {
        return fail(samplePath + ":" + std::to_string(e.line()) + ": " + e.reason());
    } catch (const wm::db::Error& e) {
        return fail("cannot build the sample dictionary: " + e.description());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (r.built) {
        std::printf("%s: wrote %zu entries to '%s'\n", kProgram, r.entries, r.databasePath.c_str());
        std::printf("%s: registered it as \"%s\"\n", kProgram, wm::sample::kSampleDictionaryName);
    } else {
        std::printf("%s: %s\n", kProgram, r.leftAlone.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--install")
        return installCommand(argv[2], argv[3]);
    if (argc == 3 && argv[1][0] != '-')
        return buildCommand(argv[1], argv[2]);
    return usage();
}
