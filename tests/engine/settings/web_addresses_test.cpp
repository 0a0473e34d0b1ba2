/*
 * Tests two rules for the list of web addresses: which navigation commands record the address
 * shown afterwards, and how a shown address enters that list. The second test feeds one list a
 * walk of shown addresses and checks, after each call, whether the address was added and what the
 * whole list holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings/web_addresses.h"

using namespace wm;

TEST(WebAddresses, OnlyStopAndRefreshRecordNothing)
{
    // Every command except stop and refresh records the address, including the plain numbers 0, 6
    // and 255.
    for (int command : {kWebGoBack, kWebGoForward, kWebGoHome, 0, 6, 255})
        EXPECT_TRUE(WebNavigateRecordsAddress(command)) << command;
    for (int command : {kWebStop, kWebRefresh})
        EXPECT_FALSE(WebNavigateRecordsAddress(command)) << command;
}

TEST(WebAddresses, TheShownAddressJoinsTheTopOnceEach)
{
    // The address shown after each command of a walk back and forth, and the list after it.
    struct Step {
        const char* shown;
        bool added;
        std::vector<std::string> list;
    } steps[] = {
        {"file:///app/home.html", true, {"file:///app/home.html"}},
        {"file:///app/home.html", false, {"file:///app/home.html"}},  // back at the first page
        {"https://a.example/", true, {"https://a.example/", "file:///app/home.html"}},
        {"https://b.example/", true, {"https://b.example/", "https://a.example/", "file:///app/home.html"}},
        {"https://a.example/", false, {"https://b.example/", "https://a.example/", "file:///app/home.html"}},
        {"https://A.example/", true,  // exact comparison
         {"https://A.example/", "https://b.example/", "https://a.example/", "file:///app/home.html"}},
        {"", true, {"", "https://A.example/", "https://b.example/", "https://a.example/", "file:///app/home.html"}},
    };
    std::vector<std::string> list;
    // The list carries over from step to step. An address already anywhere in it is neither added
    // nor moved up (the second a leaves b first). The empty address is added like any other.
    for (const auto& s : steps) {
        EXPECT_EQ(RecordShownAddress(list, s.shown), s.added) << s.shown;
        EXPECT_EQ(list, s.list) << s.shown;
    }
}
