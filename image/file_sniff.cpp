#include "image/file_sniff.h"

#include <cstdio>
#include <cstring>

int SniffFileType(const char* path, FileTypeCode* code)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    unsigned char head[3];
    const std::size_t read = std::fread(head, 1, sizeof(head), file);
    std::fclose(file);
    if (read < sizeof(head))
        return 0;
    if (std::memcmp(head, "GIF", 3) == 0) {
        *code = FILETYPE_GIF;
        return 1;
    }
    if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        *code = FILETYPE_JPEG;
        return 1;
    }
    return 0;
}
