#pragma once
// The content-aware scale: a layer image narrows or widens by removing or inserting seams of
// low energy (liblqr does the carving) instead of resampling. One scale runs at a time:
// begin copies the pixels into a carver, run asks for the new size and copies the carved
// pixels back, end frees everything.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
struct _LqrCarver;
typedef struct _LqrCarver LqrCarver;

// The carver's fixed settings.
struct ContentScaleSettings {
    int newWidth = 100;
    int newHeight = 100;
    float rigidity = 0.0f;
    int rigidityBoost = 0;      // triples the rigidity when set
    int seamDisplacement = 1;   // largest sideways step of a seam between rows
    float enlargeStepPercent = 150.0f;
    int resizeOrder = 0;        // LQR_RES_ORDER_HOR: width first
    // The energy is always the gradient norm over the colour channels (LQR_EF_GRAD_NORM).
};

// The running scale.
struct ContentScaleJob {
    LqrCarver* carver = nullptr; // owned
    CImageDoc* doc = nullptr;
    CDibImage* image = nullptr;  // the copy being carved, not owned
    int width = 0, height = 0;   // the image's, after the resize the carver's
    int orientation = 0;
    int depth = 0;
    float enlargeStep = 1.5f;
};

// Makes the settings and the job for carving `image` (rows top down, alpha after the colour
// bytes when it has a plane). Null after the message "Not enough memory" when the pixel
// buffer, the carver or its set-up fails.
ContentScaleJob* content_scale_begin(CImageDoc* doc, CDibImage* image);
// Carves the job's image to the size inside the undo group "Content-Aware Scale"; 1 on
// success, 0 after the message with the image unchanged. 0 without a job.
BOOL content_scale_run(int width, int height);
BOOL content_scale_resize(ContentScaleSettings* settings, ContentScaleJob* job);
// Frees the settings and the job with its carver; either may be absent.
void content_scale_end();

float content_scale_rigidity(const ContentScaleSettings* settings);
// The image's pixels, rows top down, each pixel its colour bytes then its alpha when it has a
// plane, in a buffer from g_try_malloc (the carver frees it with g_free); null when short.
BYTE* image_to_interleaved_buffer(CDibImage* image);
// Writes the carver's output into the image, which already has the carver's size; 1.
BOOL content_scale_copy_back(LqrCarver* carver, CDibImage* image);
