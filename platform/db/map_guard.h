// Files the database layer reads through memory maps, and what happens when another program
// truncates one of them while it is mapped. Reading a mapped page past the new end of the
// file raises SIGBUS, which would end the program. The guard's handler recognises a fault
// in a mapping of a registered file, puts a page of zeros in the place of the lost page so
// the read completes, and counts the fault; the layer then reports the read as failed
// (the database engine also finds a page of zeros malformed). A fault anywhere else goes on
// to the handler that was there before, or ends the program as it would have.
#pragma once

#include <atomic>
#include <cstdint>

struct sqlite3;

namespace wm::db::detail {

// Marks the file (device, inode) as mapped by the layer; installs the handler the first
// time. False when the file cannot be guarded (the handler could not be installed, or too
// many files are mapped): it must not be mapped then. Every registration that answered true
// is undone by one unregistration.
bool registerMappedFile(std::uint64_t dev, std::uint64_t ino);
void unregisterMappedFile(std::uint64_t dev, std::uint64_t ino);

// Registers the file (device, inode) of the connection `db` and has SQLite read it through
// a map, up to SQLite's own limit for one (a larger file is mapped in part). False, and
// nothing changed, when the file cannot be guarded; true is undone by unregisterMappedFile.
bool mapGuarded(sqlite3* db, std::uint64_t dev, std::uint64_t ino);

// How many faults in mapped files the handler has absorbed since the program started.
std::uint32_t mappingFaults();

// The count of faults absorbed in maps of the registered file (device, inode) since it was
// registered; valid while the registration holds. nullptr when the file is not registered.
const std::atomic<std::uint32_t>* mappingFaultsOf(std::uint64_t dev, std::uint64_t ino);

}  // namespace wm::db::detail
