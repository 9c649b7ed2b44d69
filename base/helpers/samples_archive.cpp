/*
 * Joins the two parts without adding a separator, so GetModuleFolder's result must end with one.
 */
#include "base/helpers/samples_archive.h"

#include "base/text/path_utils.h"

std::string GetSamplesArchivePath()
{
    return GetModuleFolder() + "samples.zip";
}
