/*
 * Builds the addresses of the product's pages and passes an address to the desktop or to a
 * replacement function. WebPageAddress only assembles text; OpenWebPage does the opening and looks
 * up the replacement on each call, so SetUrlOpener takes effect from the next call on. The
 * replacement is unguarded shared state.
 */
#include "app/commands/web_pages.h"

#include <cstdio>

#include <QDesktopServices>
#include <QUrl>

#include "platform/string_table.h"
#include "res/app_command_strings.h"
#include "res/app_dialogs.h"

namespace {

UrlOpener& Opener()
{
    // A function-local static is built on first use, so the opener exists however early it is
    // asked for.
    static UrlOpener opener;
    return opener;
}

std::string UpdateQuery(const std::string& installationId)
{
    const std::string version = LoadResString(IDS_APP_VERSION);
    const std::string build = LoadResString(IDS_APP_BUILD);
    // The first snprintf only measures. With a result of 40 characters, size is 40, the buffer
    // gets 41 bytes because snprintf also writes a terminating null, and the resize cuts it back
    // to 40. Both calls must get the same arguments, or the measured size would not fit.
    const int size =
        std::snprintf(nullptr, 0, kUpdateQueryFormat, kUpdateQueryApp, kUpdateQueryType,
                      version.c_str(), build.c_str(), kUpdateQueryLanguage, installationId.c_str());
    std::string query(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(query.data(), query.size(), kUpdateQueryFormat, kUpdateQueryApp, kUpdateQueryType,
                  version.c_str(), build.c_str(), kUpdateQueryLanguage, installationId.c_str());
    query.resize(static_cast<std::size_t>(size));
    return query;
}

} // namespace

std::string WebPageAddress(WebPage page, const std::string& installationId)
{
    const std::string site = kProductSite;
    switch (page) {
    case WebPage::Tutorials:
        return site + kTutorialsPagePath;
    case WebPage::Support:
        return site + kSupportPagePath;
    case WebPage::CheckUpdate:
        // The installation id is used for this page alone; the other pages ignore it.
        return site + kUpdatePagePath + UpdateQuery(installationId);
    case WebPage::Home:
        return site + kHomePagePath;
    case WebPage::Second:
        return site + kSecondPagePath;
    }
    // Reached only by a value outside the enumerators.
    return site;
}

bool OpenWebPage(const std::string& address)
{
    // An empty std::function tests false, which is how clearing the opener brings the desktop
    // back.
    if (Opener())
        return Opener()(address);
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void SetUrlOpener(UrlOpener opener)
{
    Opener() = std::move(opener);
}
