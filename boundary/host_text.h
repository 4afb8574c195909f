// Texts that cross the host boundary: null-safe comparisons of the host's event
// names, and the copies the plug-in hands the host to give back later.
#pragma once

#include <cstddef>

// True when both texts are present and equal byte for byte.
bool sameText(const char* text, const char* expected);

// True when both texts are present and equal once ASCII capitals are lowered;
// the host's life-cycle and alias event names are matched this way.
bool sameTextIgnoringCase(const char* text, const char* expected);

// A new NUL-terminated copy of `text` from the plug-in's own heap, or null when
// `text` is null or memory runs out. The caller owns it; releaseBlock frees it.
char* copyText(const char* text);

// Frees a block from copyText or allocateBlock; null does nothing.
void releaseBlock(void* block);

// A zero-filled block of `size` bytes from the plug-in's own heap, or null when
// memory runs out. Blocks the host hands back in a later event come from here.
void* allocateBlock(std::size_t size);

// Copies `text` with its NUL into `buffer` of `capacity` bytes. False, leaving
// an empty text, when it does not fit (text length >= capacity).
bool copyIntoBuffer(const char* text, std::size_t length, char* buffer, std::size_t capacity);
