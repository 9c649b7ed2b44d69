#pragma once
// The product's web pages that the Help menu opens in the desktop's browser.

#include <functional>
#include <string>

enum class WebPage {
    Tutorials, // samples and tutorials
    Support,
    CheckUpdate, // the update page, told the version, build and installation
    Home,
    Second, // the product's second page, which no menu shows
};

// The full address of `page`. The update page carries `installationId` (empty
// when the installation has none).
std::string WebPageAddress(WebPage page, const std::string& installationId = std::string());

// Asks the desktop to show `address`; false when it could not.
bool OpenWebPage(const std::string& address);

// Replaces how OpenWebPage reaches the desktop (tests record the addresses); an
// empty function restores the desktop's browser.
using UrlOpener = std::function<bool(const std::string& address)>;
void SetUrlOpener(UrlOpener opener);
