#pragma once
// The document's side of what images ask of it (image/image_document_sink.h).

// Installs the sink; every document does when it is made, and so does code that gives an
// image a layer without a document. Installing it again changes nothing.
void InstallDocumentImageSink();
