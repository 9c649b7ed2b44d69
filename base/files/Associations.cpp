/*
 * Ties file extensions to MIME types and makes the program the desktop's default for them. The
 * extension table feeds everything: the types named in the desktop entry, the extra patterns of
 * the MIME package and the lookups by extension. Registering first writes the entry and the
 * package, then names the entry as default through xdg-mime; unregistering edits the user's list
 * of defaults directly and leaves the entry in place. Defaults are kept per MIME type, so
 * extensions that share a type gain and lose the program together.
 */
#include "base/files/Associations.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "base/files/DataFolders.h"
#include "base/files/DesktopEntry.h"
#include "base/files/FileContents.h"
#include "base/files/MimeAppsList.h"
#include "base/files/RunProgram.h"
#include "base/files/XdgFolders.h"

namespace {

// One extension the program opens. Extensions are written in lower case with the dot, the form
// MimeTypeForExtension compares against.
struct ExtensionType {
    const char* extension;
    const char* mimeType;
    bool ownGlob; // the system's MIME database may lack this extension: the package adds it
};

// Several rows may share a type: .jpg, .jpeg and .jpe are all image/jpeg. The .zjw row needs no
// ownGlob because MimePackageText writes that pattern itself, and its type must stay equal to
// WorkFileMimeType.
constexpr ExtensionType kExtensionTypes[] = {
    {".zjw", "application/x-velmora", false},
    {".bmp", "image/bmp", false},
    {".dib", "image/bmp", false},
    {".rle", "image/rle", false},
    {".gif", "image/gif", false},
    {".png", "image/png", false},
    {".jpg", "image/jpeg", false},
    {".jpeg", "image/jpeg", false},
    {".jpe", "image/jpeg", false},
    {".tif", "image/tiff", false},
    {".tiff", "image/tiff", false},
    {".pcx", "image/vnd.zbrush.pcx", false},
    {".tga", "image/x-tga", false},
    {".pcd", "image/x-photo-cd", false},
    {".psd", "image/vnd.adobe.photoshop", false},
    {".3fr", "image/x-dcraw", true},
    {".arw", "image/x-sony-arw", false},
    {".bay", "image/x-dcraw", true},
    {".cr2", "image/x-canon-cr2", false},
    {".crw", "image/x-canon-crw", false},
    {".cs1", "image/x-dcraw", true},
    {".dc2", "image/x-dcraw", true},
    {".dcr", "image/x-kodak-dcr", false},
    {".dng", "image/x-adobe-dng", false},
    {".erf", "image/x-dcraw", true},
    {".k25", "image/x-kodak-k25", false},
    {".kdc", "image/x-kodak-kdc", false},
    {".mrw", "image/x-minolta-mrw", false},
    {".nef", "image/x-nikon-nef", false},
    {".nrw", "image/x-nikon-nrw", false},
    {".orf", "image/x-olympus-orf", false},
    {".raf", "image/x-fuji-raf", false},
    {".raw", "image/x-panasonic-rw", false},
    {".rdc", "image/x-dcraw", true},
    {".rw2", "image/x-panasonic-rw2", false},
    {".pef", "image/x-pentax-pef", false},
    {".sr2", "image/x-sony-sr2", false},
    {".srf", "image/x-sony-srf", false},
    {".x3f", "image/x-sigma-x3f", false},
};

// In the '|' form of SplitExtensionList, so the last entry needs its bar too. Camera raw types and
// .psd are not taken on a first run.
constexpr const char* kDefaultExtensions =
    ".bmp|.rle|.dib|.gif|.png|.tif|.tiff|.jpg|.jpeg|.jpe|.pcx|.tga|.pcd|.zjw|";

// Cuts at each bar and skips empty pieces: ".bmp||.gif|.png" gives .bmp and .gif, as .png has no
// bar after it.
std::vector<std::string> SplitExtensionList(const std::string& extensions)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t bar = extensions.find('|'); bar != std::string::npos;
         bar = extensions.find('|', start)) {
        if (bar > start)
            out.push_back(extensions.substr(start, bar - start));
        start = bar + 1;
    }
    return out;
}

// Ignores an empty item, so callers can pass the result for an unknown extension straight in.
void AddUnique(std::vector<std::string>& list, const std::string& item)
{
    if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

std::vector<std::string> ProgramMimeTypes()
{
    std::vector<std::string> mimeTypes;
    for (const ExtensionType& t : kExtensionTypes)
        AddUnique(mimeTypes, t.mimeType);
    return mimeTypes;
}

// Writes the desktop entry and the MIME package from scratch and refreshes the user's MIME
// database. The entry stays in the menus only when the user had it there.
void RegisterProgramType()
{
    std::vector<std::pair<std::string, std::string>> extraGlobs;
    for (const ExtensionType& t : kExtensionTypes)
        if (t.ownGlob)
            extraGlobs.emplace_back(t.mimeType, std::string("*") + t.extension);
    std::string dataHome = XdgDataHome();
    // IsProgramEntryShown reads the old entry before WriteProgramEntry replaces it. With no entry
    // yet it gives false, so a first registration stays out of the menus.
    WriteProgramEntry(IsProgramEntryShown());
    CreateFolderPath(dataHome + "/mime/packages");
    WriteFileContents(dataHome + "/mime/packages/velmora.xml", MimePackageText(extraGlobs), 0644);
    // Run after the package is written, since the tool builds the database from the files in
    // mime/packages.
    RunProgram({"update-mime-database", dataHome + "/mime"});
}

// Passes all the types in one xdg-mime call, after the desktop id. With no types there is nothing
// to set, and the tool is not run.
void MakeDefaultFor(const std::vector<std::string>& mimeTypes)
{
    if (mimeTypes.empty())
        return;
    std::vector<std::string> argv = {"xdg-mime", "default", ProgramDesktopId()};
    argv.insert(argv.end(), mimeTypes.begin(), mimeTypes.end());
    RunProgram(argv);
}

} // namespace

std::string ProgramEntryPath()
{
    return XdgDataHome() + "/applications/" + ProgramDesktopId();
}

bool IsProgramEntryShown()
{
    std::string text;
    // An entry without a NoDisplay key yields an empty value and so counts as shown; an unreadable
    // entry counts as not shown.
    return ReadFileContents(ProgramEntryPath(), 1 << 16, text) &&
           DesktopEntryValue(text, "NoDisplay") != "true";
}

void WriteProgramEntry(bool shownInMenu)
{
    CreateFolderPath(XdgDataHome() + "/applications");
    // Names the path of the executable now running, so an entry written by a copy elsewhere is
    // redirected to this one.
    WriteFileContents(ProgramEntryPath(),
                      DesktopEntryText(ProgramExecutablePath(), ProgramMimeTypes(), shownInMenu),
                      0644);
}

// One match is enough: the answer tells whether the entry is still needed by some default.
bool AssociationsUseProgramEntry()
{
    for (const std::string& mimeType : ProgramMimeTypes())
        if (DefaultApplicationFor(mimeType) == ProgramDesktopId())
            return true;
    return false;
}

bool DesktopIntegrationEnabled()
{
    // Only the presence of the variable counts; even an empty value turns integration off.
    return std::getenv("VELMORA_NO_DESKTOP_INTEGRATION") == nullptr;
}

std::string MimeTypeForExtension(const std::string& ext)
{
    std::string lower = ext;
    // Lowers ASCII letters only, independent of the locale: ".JPG" becomes ".jpg" and finds
    // image/jpeg. A name without its dot matches no row.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const ExtensionType& t : kExtensionTypes)
        if (lower == t.extension)
            return t.mimeType;
    return {};
}

int IsAssociated(const std::string& ext)
{
    std::string mimeType = MimeTypeForExtension(ext);
    return !mimeType.empty() && DefaultApplicationFor(mimeType) == ProgramDesktopId() ? 1 : 0;
}

int IsProgramTypeRegistered()
{
    return ::access(ProgramEntryPath().c_str(), F_OK) == 0 &&
                   DefaultApplicationFor(WorkFileMimeType()) == ProgramDesktopId()
               ? 1
               : 0;
}

int RegisterDefaultAssociations()
{
    if (!DesktopIntegrationEnabled())
        return 0;
    RegisterProgramType();
    int result = 1;
    std::vector<std::string> free;
    for (const std::string& ext : SplitExtensionList(kDefaultExtensions)) {
        std::string mimeType = MimeTypeForExtension(ext);
        // A type that already has a default is left alone, even if that default is this program,
        // so a repeated call can return 0. For .tif and .tiff the lookup gives the same type
        // twice, and AddUnique keeps one.
        if (DefaultApplicationFor(mimeType).empty())
            AddUnique(free, mimeType);
        else
            result = 0;
    }
    // Added whatever the loop found: the work file type is claimed even when another program held
    // it, though the result is 0 then.
    AddUnique(free, WorkFileMimeType());
    MakeDefaultFor(free);
    return result;
}

void RegisterAssociations(const std::string& extensions)
{
    if (!DesktopIntegrationEnabled())
        return;
    RegisterProgramType();
    std::vector<std::string> mimeTypes;
    // Unlike the first-run registration this does not ask who holds a type now; extensions outside
    // the table drop out in AddUnique.
    for (const std::string& ext : SplitExtensionList(extensions))
        AddUnique(mimeTypes, MimeTypeForExtension(ext));
    MakeDefaultFor(mimeTypes);
}

void UnregisterAssociations(const std::string& extensions)
{
    if (!DesktopIntegrationEnabled())
        return;
    // Types held by other programs are filtered out here. Removing .jpg also ends the association
    // of .jpeg and .jpe, which share its type.
    std::vector<std::string> mimeTypes;
    for (const std::string& ext : SplitExtensionList(extensions))
        if (IsAssociated(ext))
            AddUnique(mimeTypes, MimeTypeForExtension(ext));
    if (mimeTypes.empty())
        return;
    std::string path = UserMimeAppsListPath();
    std::string text;
    // A list that cannot be read is left alone, so it is not replaced by an empty one.
    if (!ReadFileContents(path, 1 << 20, text))
        return;
    std::string changed = RemoveApplicationFromList(text, ProgramDesktopId(), mimeTypes);
    // Rewritten only when the text differs, so an unchanged list keeps its file time.
    if (changed != text)
        WriteFileContents(path, changed, 0644);
}
