// Shared entry point of every test binary: each run gets its own settings folder, so
// no test reads or writes the user's real settings, and desktop side effects stay off.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#ifdef VELMORA_TEST_FORMATS
#include "formats/BuiltInImageFormats.h"
#endif
#ifdef VELMORA_LEVEL_REGISTRATION_HEADER
#include VELMORA_LEVEL_REGISTRATION_HEADER
#endif

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        return 2;
    setenv("VELMORA_CONFIG_HOME", tmpl.c_str(), 1);
    setenv("XDG_DATA_HOME", (fs::path(tmpl) / "data").c_str(), 1);
    // The user-dirs and MIME defaults of the real user stay out of the tests too.
    setenv("XDG_CONFIG_HOME", (fs::path(tmpl) / "config").c_str(), 1);
    setenv("VELMORA_NO_DESKTOP_INTEGRATION", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Text is measured and drawn with DejaVu Sans only, whatever fonts the machine has.
    std::string fontConfig = (fs::path(tmpl) / "fonts.conf").string();
    std::ofstream(fontConfig) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                 "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>"
                              << (fs::path(tmpl) / "fontcache").string()
                              << "</cachedir>\n</fontconfig>\n";
    setenv("FONTCONFIG_FILE", fontConfig.c_str(), 1);

#ifdef VELMORA_TEST_FORMATS
    // Files open and save through the formats, as in the program after its start-up.
    RegisterBuiltInImageFormats();
#endif
#ifdef VELMORA_LEVEL_REGISTRATION
    // As at the program's start: the engine's levels above the document that this binary
    // links register with the ones below.
    VELMORA_LEVEL_REGISTRATION();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    fs::remove_all(tmpl, ignored);
    return result;
}
