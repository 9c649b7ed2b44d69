/*
 * Keeps the global list of fill patterns, one record per slot, each from the user's own picture or
 * a built-in resource. patterns_load_all must run before pictures can be added, because
 * pattern_load_file refuses to work without a list. The profile remembers the chosen index and
 * each slot's custom path, and loading falls back to the built-in pattern when a custom picture
 * can't be read. The list owns its records and their images, so pointers handed out last only
 * until the slot is replaced or the list is freed.
 */
#include "tools/patterns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/files/DataFolders.h"
#include "base/files/FileTypeDetect.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "base/text/path_parts.h"
#include "formats/ImportImage.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/pattern_strings.h"

PatternList* patterns_list = nullptr;
int patterns_count = 0;
int current_pattern_index = PATTERN_DEFAULT_INDEX;
// Resources are found through this pointer, so another lookup can be put in its place.
PatternResourceLookup pattern_resource_lookup = FindPatternResource;

namespace {

constexpr char kSection[] = "pattern";
// LoadFile returns one of these three values or, for a layered file, a pointer to an ImportImage,
// which read_picture must free.
constexpr LRESULT kLoadFailed = 0;
constexpr LRESULT kLoadDeclined = 2;
constexpr LRESULT kLoadedOneImage = 1;

// Slot 3 gives "custom3".
std::string slot_key(int slot)
{
    char key[32];
    std::snprintf(key, sizeof key, "custom%u", static_cast<unsigned>(slot));
    return key;
}

// The string table supplies the format, which must take two numbers, width then height.
std::string sized_name(const std::string& name, const CDibImage* image)
{
    char size[64];
    std::snprintf(size, sizeof size, LoadResString(IDS_PATTERN_SIZE).c_str(), image->GetWidth(),
                  image->GetHeight());
    return name + " " + size;
}

// Never returns null: without a usable resource the record has a name but no image, so later slots
// keep their positions. Resources count from 1, so slot 0 uses "Pattern1".
PatternRecord* built_in_record(int slot)
{
    auto* record = new PatternRecord;
    const std::string name = LoadResString(IDS_PATTERN_NAME_FIRST + slot);
    if (HGLOBAL dib = pattern_load_resource(slot + 1)) {
        auto image = std::make_unique<CDibImage>();
        if (image->Attach(dib)) {
            record->image = image.release();
            record->name = sized_name(name, record->image);
            return record;
        }
        // Attach did not take the handle, so it is still owned here.
        GlobalFree(dib);
    }
    record->name = name;
    return record;
}

std::unique_ptr<CDibImage> read_picture(const std::string& path)
{
    if (g_pProgramState)
        g_pProgramState->currentFileName = path;
    SetCurrentFileTypeFromName(path);
    // LoadFile needs the type, which is read back from the program state after the call above
    // works it out from the name.
    const WORD type = g_pProgramState ? g_pProgramState->currentFileType : 0;
    auto image = std::make_unique<CDibImage>();
    const LRESULT loaded = image->LoadFile(path.c_str(), type);
    if (loaded == kLoadFailed || loaded == kLoadDeclined)
        return nullptr;
    // A layered file gives its last layer; the rest of it is not needed.
    if (loaded != kLoadedOneImage)
        import_image_free(reinterpret_cast<ImportImage*>(loaded));
    if (!image->GetHandle() || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return nullptr;
    return image;
}

// "<folder>/<title>.png", or the first "<title>#N.png" that no other slot's key names.
std::string cut_copy_path(const std::string& title, int slot)
{
    const std::string folder = GetPatternsFolder() + "/";
    // Only other slots count, so a slot may overwrite its own earlier copy. If another slot uses
    // "wood.png", the next try is "wood#1.png". The search ends because there are finitely many
    // slots and each try is a new name.
    const auto taken = [slot](const std::string& path) {
        for (int s = 0; s < PATTERN_SLOT_COUNT; ++s)
            if (s != slot && GetProfileString(kSection, slot_key(s).c_str()) == path)
                return true;
        return false;
    };
    std::string path = folder + title + ".png";
    for (int n = 1; taken(path); ++n)
        path = folder + title + "#" + std::to_string(n) + ".png";
    return path;
}

// The top-left part within the limit, saved as a PNG for the slot; null when the user
// declines or the copy fails (then reported).
std::unique_ptr<CDibImage> cut_to_limit(const CDibImage& image, const std::string& chosen, int slot,
                                        std::string* savedPath)
{
    if (AfxMessageBox(IDS_PATTERN_OVER_SIZE_LIMIT, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return nullptr;
    // Each side is limited separately, so a picture that is too wide but low enough keeps its full
    // height.
    const RECT part{0, 0, std::min(image.GetWidth(), PATTERN_CUSTOM_LIMIT),
                    std::min(image.GetHeight(), PATTERN_CUSTOM_LIMIT)};
    auto copy = std::make_unique<CDibImage>();
    const std::string path = cut_copy_path(GetFileTitlePart(chosen), slot);
    if (!image.CopyRect(copy.get(), &part, FALSE) ||
        !copy->SaveToFile(path.c_str(), kSaveFormatPng)) {
        AfxMessageBox(IDS_PATTERN_CHANGE_FAILED);
        return nullptr;
    }
    *savedPath = path;
    return copy;
}

} // namespace

void patterns_load_all()
{
    if (patterns_list)
        patterns_free_all();
    current_pattern_index = GetProfileInt(kSection, "index", PATTERN_DEFAULT_INDEX);
    patterns_list = new PatternList;
    for (int slot = 0; slot < PATTERN_SLOT_COUNT; ++slot) {
        const std::string custom = GetProfileString(kSection, slot_key(slot).c_str());
        // Slot -1 appends, and a failure appends the built-in record instead. Each turn thus adds
        // exactly one entry, which keeps list positions equal to slot numbers.
        if (!custom.empty() && pattern_load_file(custom.c_str(), -1))
            continue;
        patterns_list->AddTail(built_in_record(slot));
    }
    patterns_count = patterns_list->GetCount();
}

void patterns_free_all()
{
    if (patterns_list) {
        for (POSITION p = patterns_list->GetHeadPosition(); p;)
            pattern_free(patterns_list->GetNext(p));
        delete patterns_list;
    }
    patterns_list = nullptr;
    patterns_count = 0;
}

// The resource holds a whole BMP file. Its 14-byte file header is dropped, so 1014 bytes become a
// 1000-byte DIB in movable memory that the caller must free or attach.
HGLOBAL pattern_load_resource(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "Pattern%d", number);
    const PatternResource resource = pattern_resource_lookup(name, kPatternResourceType);
    constexpr std::size_t kFileHeader = sizeof(BITMAPFILEHEADER);
    // A resource no longer than the header would leave a size of zero or wrap around in the
    // subtraction.
    if (!resource.bytes || resource.size <= kFileHeader)
        return nullptr;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, resource.size - kFileHeader);
    GlobalLockGuard lock(dib);
    if (!lock) {
        GlobalFree(dib);
        return nullptr;
    }
    std::memcpy(lock.get(), resource.bytes + kFileHeader, resource.size - kFileHeader);
    return dib;
}

// Slot -1 appends without touching the profile; 0 up to the count less one replaces that entry and
// stores its path. The returned image stays owned by the list.
CDibImage* pattern_load_file(const char* path, int slot)
{
    if (!path || !patterns_list || slot < -1 || slot >= patterns_list->GetCount())
        return nullptr;
    std::unique_ptr<CDibImage> image = read_picture(path);
    if (!image)
        return nullptr;
    std::string kept = path;
    if (image->GetWidth() > PATTERN_CUSTOM_LIMIT || image->GetHeight() > PATTERN_CUSTOM_LIMIT) {
        // Appending never asks the user anything, so a picture over the limit is refused rather
        // than cut.
        if (slot == -1)
            return nullptr;
        image = cut_to_limit(*image, path, slot, &kept);
        if (!image)
            return nullptr;
    }
    auto* record = new PatternRecord;
    record->path = kept;
    // Named after the file the user chose, even when the stored path is that of the cut copy.
    record->name = sized_name(GetFileTitlePart(path), image.get());
    record->image = image.release();
    if (slot == -1) {
        patterns_list->AddTail(record);
        patterns_count = patterns_list->GetCount();
        return record->image;
    }
    // The old record goes only once the new one is complete, so a failed or declined load leaves
    // the slot as it was.
    const POSITION at = patterns_list->FindIndex(slot);
    pattern_free(patterns_list->GetAt(at));
    patterns_list->SetAt(at, record);
    WriteProfileString(kSection, slot_key(slot).c_str(), kept.c_str());
    return record->image;
}

// Changes the index and the profile only; the loaded list keeps its pictures until
// patterns_load_all runs again.
void patterns_reset_all()
{
    current_pattern_index = PATTERN_DEFAULT_INDEX;
    WriteProfileInt(kSection, "index", PATTERN_DEFAULT_INDEX);
    for (int slot = 0; slot < PATTERN_SLOT_COUNT; ++slot)
        WriteProfileString(kSection, slot_key(slot).c_str(), "");
}

// Null for a missing list or an index outside it.
PatternRecord* pattern_get(const PatternList* list, int index)
{
    if (!list)
        return nullptr;
    const POSITION at = list->FindIndex(index);
    return at ? list->GetAt(at) : nullptr;
}

// Each name is followed by a semicolon, the last one too: "A;B;".
std::string patterns_get_name_list(const PatternList* list)
{
    std::string names;
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
        names += list->GetNext(p)->name + ";";
    return names;
}

std::string pattern_get_name(const PatternList* list, int index)
{
    const PatternRecord* record = pattern_get(list, index);
    return record ? record->name : std::string();
}

void pattern_free(PatternRecord* record)
{
    if (!record)
        return;
    delete record->image;
    delete record;
}

// The first of several records with the same name wins.
PatternRecord* pattern_find_by_name(const PatternList* list, const char* name)
{
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;) {
        PatternRecord* record = list->GetNext(p);
        if (record->name == name)
            return record;
    }
    return nullptr;
}

// Adds files behind the slots already loaded, skipping those that are unreadable or over the limit
// and not entering subfolders. A folder that can't be opened adds nothing.
void patterns_load_folder(const char* folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            pattern_load_file(entry.path().string().c_str(), -1);
}

// Null when the index is out of range or the record has no image, so callers must check.
CDibImage* current_pattern_image()
{
    const PatternRecord* record = pattern_get(patterns_list, current_pattern_index);
    return record ? record->image : nullptr;
}
