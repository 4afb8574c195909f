/*
 * Answers the host's alias callbacks for the typed text "/voq" and the key byte 's'. A matching
 * request gets a replacement block from copyText and returns 0. The host later hands that block
 * back with a free event, where it is released. Other requests leave the record untouched.
 */
#include "plugin/alias.h"

#include "boundary/host_text.h"

namespace {

constexpr char kAliasText[] = "/voq";
constexpr unsigned char kAliasKey = 's';
constexpr int kReplaced = 0;
constexpr int kNotReplaced = 1;

int answerEditAlias(EditAliasRequest* request) {
    if (request == nullptr || !sameText(request->typed, kAliasText)) {
        return kNotReplaced;
    }
    // The replacement is an empty text, and the plug-in owns the block until the matching free
    // event.
    request->replacement = copyText("");
    return kReplaced;
}

int answerKeyboardAlias(KeyboardAliasRequest* request) {
    if (request == nullptr || request->key != kAliasKey) {
        return kNotReplaced;
    }
    request->replacement = copyText("");
    return kReplaced;
}

}  // namespace

int __cdecl onAliasEvent(int, char*, char* event, void* data, void*) {
    if (sameTextIgnoringCase(event, "edit_aliasRequest")) {
        return answerEditAlias(static_cast<EditAliasRequest*>(data));
    }
    if (sameTextIgnoringCase(event, "keyboard_aliasRequest")) {
        return answerKeyboardAlias(static_cast<KeyboardAliasRequest*>(data));
    }
    if (sameTextIgnoringCase(event, "edit_aliasFree") ||
        sameTextIgnoringCase(event, "keyboard_aliasFree")) {
        releaseBlock(data);
    }
    return 1;
}
