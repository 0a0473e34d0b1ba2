// Pages written as the program generates them, and a window with a page view on it.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/browser/page_view.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/ui_testing.h"
#include "tests/support/temp_dir.h"

namespace wm::browser::testing {

// The page's six style rules (sty1 .. sty6), as the page generator writes them.
extern const char* const kStyleRules;

// One entry of a result page as the program marks it up (fields already escaped).
std::string entryLine(std::string_view word, std::string_view pronunciation, std::string_view description,
                      std::string_view example);

// A generated result page in UTF-8: header, style rules, `body`, footer; lines end with CR LF.
std::string pageText(std::string_view body, std::string_view title = "");
// The same page as the CP932 bytes on disk (characters CP932 cannot hold as "&#n;").
std::string pageBytes(std::string_view body, std::string_view title = "");

class PageForm : public wm::ui::Form {
public:
    PageForm();
    wm::browser::PageView view{this, "Browser1"};
};

// A test host, a temporary folder with the page file, and a form with a page view.
class PageTest : public ::testing::Test {
protected:
    wm::ui::testing::TestHost host;
    wm::testing::TempDir dir;
    std::string home = dir.file("home.html");
    PageForm form;

    // Writes the page and shows it.
    void show(std::string_view body, std::string_view title = "");
};

}  // namespace wm::browser::testing
