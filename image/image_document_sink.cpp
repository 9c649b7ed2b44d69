/*
 * Holds one process-wide table of callbacks, copied in whole at installation.
 */
#include "image/image_document_sink.h"

namespace {
ImageDocumentSink g_sink{};
} // namespace

void InstallImageDocumentSink(const ImageDocumentSink& sink)
{
    g_sink = sink;
}

const ImageDocumentSink& image_document_sink()
{
    return g_sink;
}
