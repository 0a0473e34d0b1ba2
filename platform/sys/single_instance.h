// Whether another copy of the program is already running.
#pragma once

#include <string>

namespace wm::sys {

// Takes the program's instance lock for the rest of the process (keyed by the application
// folder, so two installations do not exclude each other). False when another running
// process holds it.
bool acquireInstanceLock();

// The lock file's path (tests point it elsewhere with setInstanceLockPath).
std::string instanceLockPath();
void setInstanceLockPath(const std::string& path);
// Gives the lock up (tests).
void releaseInstanceLock();

}  // namespace wm::sys
