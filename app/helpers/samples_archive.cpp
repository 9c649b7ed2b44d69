/*
 * Appends the archive's name directly to the module folder, which must therefore end in a
 * separator.
 */
#include "app/helpers/samples_archive.h"

#include "app/text/path_utils.h"

std::string GetSamplesArchivePath()
{
    return GetModuleFolder() + "samples.zip";
}
