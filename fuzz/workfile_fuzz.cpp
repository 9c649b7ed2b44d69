// The work file read into a fresh document, from memory and from a file (through the
// archive's buffer), which must agree; a document that reads is written and read again.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/ImageDoc.h"
#include "document/WorkFile.h"
#include "fuzz/fuzz_input_file.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"

namespace {
// Failed reads ask nobody.
class SilentPrompter : public MessagePrompter {
public:
    int Prompt(const std::string&, const std::string&, UINT type) override
    {
        return DefaultAnswer(type);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prompterSet = [] {
        SetMessagePrompter(std::make_shared<SilentPrompter>());
        return true;
    }();
    // The save settings that each read stores go to the settings file once, at exit.
    static RegistryWriteBatch settingsWrite;
    (void)prompterSet;

    CImageDoc doc;
    const BOOL read = ReadWorkFileBytes(doc, data, size);
    const FuzzInputFile file(data, size, ".zjw");
    CImageDoc fromFile;
    if (LoadWorkFile(fromFile, file.String()) != read)
        std::abort();
    if (read) {
        const std::vector<BYTE> written = WriteWorkFileBytes(doc);
        if (WriteWorkFileBytes(fromFile) != written)
            std::abort();
        // What was read and written again must read again.
        CImageDoc again;
        if (!ReadWorkFileBytes(again, written.data(), written.size()))
            std::abort();
    }
    return 0;
}
