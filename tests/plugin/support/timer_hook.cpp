/*
 * Intercepts a module's SetTimer and KillTimer calls by rewriting its import address table to
 * point at two free functions. These forward to the TimerHook that was constructed last. The hook
 * keeps set timers in a list instead of creating real ones, and fireOldest calls the oldest one's
 * procedure on demand. The order of use is: construct the hook, install() it on a loaded module,
 * and reset() once that module is freed.
 */
#include "support/timer_hook.h"

#include <algorithm>

namespace plugintest {

namespace {

// The hook the replacement functions reach; null when none is alive.
TimerHook* activeHook = nullptr;

// With no hook alive this returns 0, the value SetTimer returns on failure.
UINT_PTR WINAPI hookedSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure) {
    return activeHook != nullptr ? activeHook->setTimer(window, id, period, procedure) : 0;
}

BOOL WINAPI hookedKillTimer(HWND window, UINT_PTR id) {
    return activeHook != nullptr ? activeHook->killTimer(window, id) : FALSE;
}

// Replaces every import-table slot of `module` that holds `original` by
// `replacement`; the number of slots replaced.
int patchImports(HMODULE module, ULONG_PTR original, ULONG_PTR replacement) {
    // Reads the loaded image's PE headers: the DOS header's e_lfanew locates the NT headers, whose
    // import directory holds one descriptor per imported DLL.
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0 || original == 0) {
        return 0;
    }
    int patched = 0;
    // Descriptors end at one whose Name is 0. Each FirstThunk points to the address table, whose
    // slots hold resolved function addresses and end at a zero slot.
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
             slot->u1.Function != 0; ++slot) {
            if (slot->u1.Function != original) {
                continue;
            }
            // The address table can be in read-only memory, so it is made writable for the single
            // write and its old protection restored.
            DWORD protection = 0;
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE,
                           &protection);
            slot->u1.Function = replacement;
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
            ++patched;
        }
    }
    return patched;
}

}  // namespace

TimerHook::TimerHook() {
    // A newer hook replaces any earlier one as the forwarding target.
    activeHook = this;
}

TimerHook::~TimerHook() {
    // The pointer is cleared only if it still points here, so destroying an older hook does not
    // detach a newer one.
    if (activeHook == this) {
        activeHook = nullptr;
    }
}

bool TimerHook::install(HMODULE module) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    if (module == nullptr || user32 == nullptr) {
        return false;
    }
    // Slots are compared against user32's current export addresses. A module importing SetTimer
    // but not KillTimer gives set 1 and kill 0, which returns true.
    const int set =
        patchImports(module, reinterpret_cast<ULONG_PTR>(GetProcAddress(user32, "SetTimer")),
                     reinterpret_cast<ULONG_PTR>(&hookedSetTimer));
    const int kill =
        patchImports(module, reinterpret_cast<ULONG_PTR>(GetProcAddress(user32, "KillTimer")),
                     reinterpret_cast<ULONG_PTR>(&hookedKillTimer));
    return set + kill > 0;
}

void TimerHook::reset() {
    pending_.clear();
}

bool TimerHook::fireOldest() {
    if (pending_.empty()) {
        return false;
    }
    // A copy: the procedure kills and sets timers while it runs.
    const Timer timer = pending_.front();
    // No window is passed, since only windowless timers are accepted. The timer stays pending
    // until its procedure kills it, so firing again without a kill runs it again.
    timer.procedure(nullptr, WM_TIMER, timer.id, GetTickCount());
    return true;
}

std::vector<std::string> TimerHook::takeMisuse() {
    std::vector<std::string> taken;
    // The swap both returns the lines and empties misuse_.
    taken.swap(misuse_);
    return taken;
}

UINT_PTR TimerHook::setTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure) {
    // A rejected call sets no timer and returns 0, as a failed SetTimer does.
    if (window != nullptr || procedure == nullptr) {
        misuse_.push_back("SetTimer with a window or without a procedure");
        return 0;
    }
    (void)id;  // ignored for a timer of no window: the system chooses the id
    // Ids count up from 0x7000, so the first timer gets 0x7001, and the module kills it by that
    // id.
    pending_.push_back(Timer{++nextId_, period, procedure});
    return nextId_;
}

BOOL TimerHook::killTimer(HWND window, UINT_PTR id) {
    // Any call with a window or an unknown id is logged and leaves the list unchanged.
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const Timer& timer) { return timer.id == id; });
    if (window != nullptr || it == pending_.end()) {
        misuse_.push_back("KillTimer of timer " + std::to_string(id) + ", which is not pending");
        return FALSE;
    }
    pending_.erase(it);
    return TRUE;
}

}  // namespace plugintest
