/*
 * Compares texts the host hands in, treating a null on either side as unequal, and moves texts
 * across the boundary through the C heap. copyText and allocateBlock take their blocks from malloc
 * and calloc, and releaseBlock gives them back with free.
 */
#include "boundary/host_text.h"

#include <cstdlib>
#include <cstring>

#include "engine/text.h"

bool sameText(const char* text, const char* expected) {
    return text != nullptr && expected != nullptr && std::strcmp(text, expected) == 0;
}

// Event names are plain ASCII; a locale-aware comparison could match bytes the
// host never meant to be equal.
bool sameTextIgnoringCase(const char* text, const char* expected) {
    if (text == nullptr || expected == nullptr) {
        return false;
    }
    for (; *text != '\0' && *expected != '\0'; ++text, ++expected) {
        if (lowerAscii(*text) != lowerAscii(*expected)) {
            return false;
        }
    }
    // Equal only when both texts end together: "load" against "loader" leaves 'e' against the NUL
    // and fails.
    return *text == *expected;
}

char* copyText(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    // The +1 counts the NUL, so memcpy copies it too.
    std::size_t bytes = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(bytes));
    if (copy != nullptr) {
        std::memcpy(copy, text, bytes);
    }
    return copy;
}

void releaseBlock(void* block) {
    std::free(block);
}

void* allocateBlock(std::size_t size) {
    return std::calloc(1, size);
}

bool copyIntoBuffer(const char* text, std::size_t length, char* buffer, std::size_t capacity) {
    // `length` leaves out the NUL, so 10 bytes into a capacity of 10 fail: the NUL needs an 11th.
    if (length >= capacity) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}
