// A program with its main window for the tests of the new-database dialog and the
// compaction window: the dictionary commands registered, the windows opened from the File
// menu with a script that drives them, and the boxes compared with the engine's notices.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "dictionary_admin/frm_create_db.h"
#include "dictionary_admin/frm_db_compress.h"
#include "engine/notice.h"
#include "tests/dictionary_admin/dic_list_fixture.h"

namespace wm::testing {

class DatabaseToolsTest : public DicListTest {
public:
    ~DatabaseToolsTest() override
    {
        resetFrmCreateDB();
        resetFrmDBCompress();
    }

    void openCreateDB(std::function<void(class frmCreateDB&)> script)
    {
        host.onModal("frmCreateDB", [script](ui::Form& form) { script(static_cast<class frmCreateDB&>(form)); });
        main->mnuFileCreate->choose();
    }
    void openCompress(std::function<void(class frmDBCompress&)> script)
    {
        host.onModal("frmDBCompress", [script](ui::Form& form) { script(static_cast<class frmDBCompress&>(form)); });
        main->mnuCompress->choose();
    }

    // A folder in which this process cannot create a file: a read-only folder, or, for the
    // superuser (who passes every permission check), the kernel's sysfs. "" when there is none.
    std::string unwritableFolder()
    {
        if (::geteuid() != 0) {
            const std::string ro = app.file("readonly");
            std::filesystem::create_directory(ro);
            std::filesystem::permissions(ro, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            return ro;
        }
        const std::string probe = "/sys/wordmoor-probe.mdb";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return "";
        }
        return errno == ENOENT ? "" : "/sys";
    }
};

}  // namespace wm::testing
