/*
 * Checks that the page addresses share one site prefix, and that opening a page hands its address
 * unchanged, once, to the installed opener.
 */
#include "app/commands/web_pages.h"

#include <gtest/gtest.h>

#include <vector>

TEST(WebPages, AddressesArePathsOfTheProductSite)
{
    const std::string tutorials = WebPageAddress(WebPage::Tutorials);
    const std::string support = WebPageAddress(WebPage::Support);
    // Cutting the 12 characters of the known ending leaves the site's root, so the host is not
    // spelled out here; the first check below proves the ending.
    const std::string site =
        tutorials.substr(0, tutorials.size() - std::string("zj/tutorial/").size());
    EXPECT_EQ(tutorials, site + "zj/tutorial/");
    EXPECT_EQ(support, site + "support.html");
    EXPECT_EQ(WebPageAddress(WebPage::CheckUpdate),
              site + "update/"
                     "index.htm?app=zj&type=000000000&ver=6.3&build=006101223&"
                     "lang=eng&iid=");
    EXPECT_EQ(WebPageAddress(WebPage::CheckUpdate, "A1B2"),
              site + "update/"
                     "index.htm?app=zj&type=000000000&ver=6.3&build=006101223&lang=eng"
                     "&iid=A1B2");
}

TEST(WebPages, OpeningGoesThroughTheInstalledOpener)
{
    std::vector<std::string> opened;
    SetUrlOpener([&opened](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    EXPECT_TRUE(OpenWebPage("https://example.org/a"));
    // The opener holds a reference to the local `opened`, so it must be removed before the test
    // returns.
    SetUrlOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a"});
}
