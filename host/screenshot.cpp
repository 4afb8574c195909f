// parley-screenshot.exe: shows one of the plug-in's windows in the stand-in
// host and saves it, as drawn, to a PNG file.
//
//   parley-screenshot.exe --out FILE.png [--dll PATH] [--dir FOLDER] [--shot WHAT]
//
// WHAT is "page" (the default: the preference page in the host's preferences
// window), "dialog" (the reply settings dialog its button opens),
// "comparison" (that dialog once "Which setting suits my logs?" has given its
// outcome) or "journal" (the journal window of the "Log Bot" entry's menu,
// after the host delivered a few messages: give FOLDER a settings file with
// the journal on).
//
// Loads the DLL (default parleymatic.dll) with FOLDER (default the current
// folder) as the plug-in's directory, sends "load" and "start", shows the page,
// opens what is asked for, lets it paint, copies its pixels and writes them
// with the system's PNG encoder. Then "stop" and "unload", which write the
// settings file of FOLDER afresh: point it at a copy. Exit status 0 on
// success, 1 with a message on standard error otherwise.
#include <windows.h>
#include <wincodec.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "boundary/resource.h"
#include "host/message_pump.h"
#include "host/stand_in_host.h"

namespace {

constexpr char kPageName[] = "Tarvolen Parleymatic";
constexpr int kPageX = 8;
constexpr int kPageY = 8;
constexpr int kPaintMs = 500;
constexpr int kOpenMs = 20000;
constexpr int kComparisonMs = 600000;
constexpr char kDialogCaption[] = "Reply settings";
constexpr char kJournalCaption[] = "What did the bot say?";
constexpr char kComparing[] = "Comparing the reply settings on your logs...";
// Messages the host delivers before the journal is shown: a contact and what
// they write.
constexpr const char* kJournalMessages[][2] = {
    {"Blue Fox", "are you there?"},
    {"Wren", "do you do wedding cakes"},
    {"Marten", "tarvolen"},
};
constexpr int kReplyWaitMs = 30000;
constexpr int kJournalledMs = 3000;

struct Options {
    std::string dll = "parleymatic.dll";
    std::string dir = ".";
    std::string out;
    std::string shot = "page";
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--dll") {
            options.dll = value;
        } else if (flag == "--dir") {
            options.dir = value;
        } else if (flag == "--out") {
            options.out = value;
        } else if (flag == "--shot") {
            options.shot = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.out.empty() &&
           (options.shot == "page" || options.shot == "dialog" || options.shot == "comparison" ||
            options.shot == "journal");
}

// A window's pixels as they are on the screen (its client area only, for a
// top-level window whose frame the window manager draws), in a new bitmap the
// caller deletes; null on failure.
HBITMAP copyWindowPixels(HWND window, SIZE& size) {
    const bool client = GetAncestor(window, GA_ROOT) == window;
    RECT rect = {};
    if (client) {
        GetClientRect(window, &rect);
    } else {
        GetWindowRect(window, &rect);
    }
    size.cx = rect.right - rect.left;
    size.cy = rect.bottom - rect.top;
    HDC windowDc = client ? GetDC(window) : GetWindowDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, size.cx, size.cy);
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    const BOOL copied = BitBlt(memoryDc, 0, 0, size.cx, size.cy, windowDc, 0, 0, SRCCOPY);
    SelectObject(memoryDc, previous);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    if (!copied) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

template <typename T>
void release(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// Writes the bitmap as a 24-bit PNG at `path` through the imaging component.
bool writePng(HBITMAP bitmap, const std::string& path) {
    const std::wstring widePath(path.begin(), path.end());
    IWICImagingFactory* factory = nullptr;
    IWICBitmap* source = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    UINT width = 0, height = 0;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(result)) {
        result = factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &source);
    }
    if (SUCCEEDED(result)) {
        result = source->GetSize(&width, &height);
    }
    if (SUCCEEDED(result)) {
        result = factory->CreateStream(&stream);
    }
    if (SUCCEEDED(result)) {
        result = stream->InitializeFromFilename(widePath.c_str(), GENERIC_WRITE);
    }
    if (SUCCEEDED(result)) {
        result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    }
    if (SUCCEEDED(result)) {
        result = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    }
    if (SUCCEEDED(result)) {
        result = encoder->CreateNewFrame(&frame, nullptr);
    }
    if (SUCCEEDED(result)) {
        result = frame->Initialize(nullptr);
    }
    if (SUCCEEDED(result)) {
        result = frame->SetSize(width, height);
    }
    if (SUCCEEDED(result)) {
        result = frame->SetPixelFormat(&format);
    }
    if (SUCCEEDED(result)) {
        result = frame->WriteSource(source, nullptr);
    }
    if (SUCCEEDED(result)) {
        result = frame->Commit();
    }
    if (SUCCEEDED(result)) {
        result = encoder->Commit();
    }
    release(frame);
    release(encoder);
    release(stream);
    release(source);
    release(factory);
    return SUCCEEDED(result);
}

int fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "parley-screenshot: %s%s\n", what, detail.c_str());
    return 1;
}

// Writes `pixels` (deleting them) into a PNG at `out`; 0, or 1 with a message.
int savePixels(HBITMAP pixels, const std::string& out) {
    if (pixels == nullptr) {
        return fail("the plug-in showed no window to take", "");
    }
    const bool written = writePng(pixels, out);
    DeleteObject(pixels);
    return written ? 0 : fail("cannot write ", out);
}

// `window`'s pixels once it and its controls are drawn; null for no window.
HBITMAP takePixels(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::this_thread::sleep_for(std::chrono::milliseconds(kPaintMs));
    SIZE size = {};
    return copyWindowPixels(window, size);
}

struct Search {
    const char* caption;
    HWND found;
};

BOOL CALLBACK findCaptioned(HWND window, LPARAM param) {
    Search& search = *reinterpret_cast<Search*>(param);
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    if (IsWindowVisible(window) && std::string(text) == search.caption) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible window of `thread` captioned `caption`; null after `timeoutMs`.
HWND waitForWindow(DWORD thread, const char* caption, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        Search search = {caption, nullptr};
        EnumThreadWindows(thread, findCaptioned, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            return search.found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

std::string controlText(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Waits for the comparison the dialog runs to give its outcome.
void waitForOutcome(HWND dialog) {
    for (int waited = 0; waited < kComparisonMs; waited += 100) {
        if (IsWindowEnabled(GetDlgItem(dialog, IDC_RS_COMPARE)) &&
            controlText(dialog, IDC_RS_RESULT) != kComparing) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Opens the reply settings dialog from the page (a modal dialog: this thread
// runs its loop) while a second thread takes its pixels and closes it; the
// picture is written on this thread, where the imaging component lives.
int shootDialog(HWND page, bool compare, const std::string& out) {
    const DWORD thread = GetCurrentThreadId();
    HBITMAP pixels = nullptr;
    std::thread shooter([&] {
        HWND dialog = waitForWindow(thread, kDialogCaption, kOpenMs);
        if (dialog == nullptr) {
            return;
        }
        if (compare) {
            SendMessageA(GetDlgItem(dialog, IDC_RS_COMPARE), BM_CLICK, 0, 0);
            waitForOutcome(dialog);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPaintMs));
        pixels = takePixels(dialog);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    });
    SendMessageA(GetDlgItem(page, IDC_REPLY_SETTINGS), BM_CLICK, 0, 0);
    shooter.join();
    return savePixels(pixels, out);
}

// A few messages answered, then the journal window from the menu.
int shootJournal(host::StandInHost& host, const std::string& out) {
    for (const auto& message : kJournalMessages) {
        const std::size_t before = host.sent().size();
        host.deliverIncoming("ICQ", 1, message[0], message[1]);
        host.waitForSent(before + 1, kReplyWaitMs);
    }
    host::pumpFor(kJournalledMs);  // the last lines go out, and their entries are written
    const host::ListEntryState* logBot = host.entryWithData("lb");
    if (logBot == nullptr) {
        return fail("the plug-in added no Log Bot entry", "");
    }
    const int id = logBot->id;
    const host::MenuOpenResult menu = host.openMenu(id);
    if (menu.items.size() > 1) {
        host.selectMenuItem(menu.items[1]);
    }
    host.finishMenu(id, menu.list);
    for (const host::MenuItemView& item : menu.items) {
        host.destroyItemMenu(item);
    }
    host::pumpFor(kPaintMs);
    return savePixels(takePixels(FindWindowA("#32770", kJournalCaption)), out);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: parley-screenshot.exe --out FILE.png [--dll PATH] [--dir FOLDER] "
                     "[--shot page|dialog|comparison|journal]\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    {
        host::StandInHost host;
        if (!host.loadLibrary(options.dll)) {
            return fail("cannot load the plug-in: ", host.library().error());
        }
        host.load(options.dir.c_str());
        host.start();
        host.showPrefs(kPageName, 1, kPageX, kPageY);
        HWND page = FindWindowExA(host.prefsParent(), nullptr, "#32770", nullptr);
        host::pumpFor(kPaintMs);
        if (page == nullptr) {
            status = fail("the plug-in showed no page", "");
        } else if (options.shot == "page") {
            status = savePixels(takePixels(page), options.out);
        } else if (options.shot == "journal") {
            status = shootJournal(host, options.out);
        } else {
            status = shootDialog(page, options.shot == "comparison", options.out);
        }
        host.stop();
        host.unload();
        host.freeLibrary();
    }
    CoUninitialize();
    return status;
}
