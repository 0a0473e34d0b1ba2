// A UserPrompt for tests of the engine: records every notice it is handed and answers the
// questions from a script (a box with OK alone is answered OK). A question with no answer
// left fails the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <vector>

#include "engine/notice.h"

namespace wm {

// How a failed expectation prints a notice.
inline void PrintTo(const Notice& n, std::ostream* os)
{
    *os << "{title \"" << n.title << "\", style " << n.style << ", beep " << n.beep << ", text \"" << n.text << "\"}";
}

}  // namespace wm

namespace wm::testing {


class ScriptedPrompt : public UserPrompt {
public:
    explicit ScriptedPrompt(std::deque<int> answers = {}) : answers_(std::move(answers)) {}
    ~ScriptedPrompt() override { EXPECT_TRUE(answers_.empty()) << answers_.size() << " answer(s) never asked for"; }

    int ask(const Notice& n) override
    {
        shown.push_back(n);
        if ((n.style & 0x0F) == notice::OKOnly)
            return notice::OK;
        if (answers_.empty()) {
            ADD_FAILURE() << "unscripted question \"" << n.title << "\": " << n.text;
            return notice::Cancel;
        }
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }

    std::vector<Notice> shown;

private:
    std::deque<int> answers_;
};

}  // namespace wm::testing
