#pragma once
// libjpeg reports fatal errors through a callback that must not return. The trap jumps back
// to the setjmp of the function that drives the codec, without a message. Functions that
// set the trap keep no C++ objects with destructors alive while libjpeg runs.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

struct JpegErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // Warnings of damaged data that the decoding went past (the pixels there may be wrong).
    int damageWarnings;
};

// Sets up `trap` as the error manager to give to the codec's `err` field.
jpeg_error_mgr* jpeg_error_trap_init(JpegErrorTrap* trap);
