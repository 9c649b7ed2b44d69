/*
 * Copies one line; the terminator can land at dest[maxCount], hence the extra byte.
 */
#include "base/text/copy_line.h"

int copy_line(char* dest, int maxCount, const char* source)
{
    int count = 0;
    while (count < maxCount && source[count] && source[count] != '\n') {
        dest[count] = source[count];
        ++count;
    }
    dest[count] = '\0';
    return count;
}
