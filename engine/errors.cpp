/*
 * Turns any caught exception into the number, source and description the handlers report, and maps
 * a failed file operation's errno to a numbered AppError.
 */
#include "engine/errors.h"

#include <cerrno>
#include <cstring>

#include "platform/db/db.h"
#include "platform/text/file_io.h"

namespace wm {

ErrInfo errorInfo(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::Error*>(&e))
        return {d->number(), d->source(), d->description()};
    if (const auto* a = dynamic_cast<const AppError*>(&e))
        return {a->number(), a->source(), a->description()};
    // Any other exception is reported as a file access error under the program's own name.
    return {kErrFileAccess, "Wordmoor", e.what()};
}

bool isDictionaryMissing(const ErrInfo& e)
{
    return e.number == db::kErrCannotOpen || e.number == kErrInvalidArgument;
}

void throwFileError(const std::string& path, const std::string& what)
{
    // errno is saved first, because building the message calls code that may change it.
    const int err = errno;
    std::int32_t number = kErrFileAccess;
    // ENOENT gives 53, a full disk or quota 61, a permission or read-only failure 70, and anything
    // else 75.
    if (err == ENOENT)
        number = kErrFileNotFound;
    else if (err == ENOSPC || err == EDQUOT)
        number = kErrDiskFull;
    else if (err == EACCES || err == EPERM || err == EROFS)
        number = kErrPermission;
    throw AppError(number, what + " '" + path + "': " + text::errorText(err));
}

}  // namespace wm
