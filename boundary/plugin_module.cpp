/*
 * Holds the handle from rememberModule until the next call replaces it.
 */
#include "boundary/plugin_module.h"

namespace {

HMODULE moduleHandle = nullptr;

}  // namespace

void rememberModule(HMODULE module) {
    moduleHandle = module;
}

HMODULE pluginModule() {
    return moduleHandle;
}
