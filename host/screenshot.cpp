// parley-screenshot.exe: shows the plug-in's preference page in the stand-in
// host's preferences window and saves the page, as drawn, to a PNG file.
//
//   parley-screenshot.exe --out FILE.png [--dll PATH] [--dir FOLDER]
//
// Loads the DLL (default parleymatic.dll) with FOLDER (default the current
// folder) as the plug-in's directory, sends "load" and "start", shows the page,
// lets it paint, copies its pixels and writes them with the system's PNG
// encoder. Then "stop" and "unload", which write the settings file of FOLDER
// afresh: point it at a copy. Exit status 0 on success, 1 with a message on
// standard error otherwise.
#include <windows.h>
#include <wincodec.h>

#include <cstdio>
#include <string>

#include "host/message_pump.h"
#include "host/stand_in_host.h"

namespace {

constexpr char kPageName[] = "Tarvolen Parleymatic";
constexpr int kPageX = 8;
constexpr int kPageY = 8;
constexpr int kPaintMs = 500;

struct Options {
    std::string dll = "parleymatic.dll";
    std::string dir = ".";
    std::string out;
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
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.out.empty();
}

// The page's pixels as they are on the screen, in a new bitmap the caller
// deletes; null on failure.
HBITMAP copyWindowPixels(HWND window, SIZE& size) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    size.cx = rect.right - rect.left;
    size.cy = rect.bottom - rect.top;
    HDC windowDc = GetWindowDC(window);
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: parley-screenshot.exe --out FILE.png [--dll PATH] [--dir FOLDER]\n");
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
        if (page == nullptr) {
            status = fail("the plug-in showed no page", "");
        } else {
            host::pumpFor(kPaintMs);
            SIZE size = {};
            HBITMAP pixels = copyWindowPixels(page, size);
            if (pixels == nullptr || !writePng(pixels, options.out)) {
                status = fail("cannot write ", options.out);
            }
            if (pixels != nullptr) {
                DeleteObject(pixels);
            }
        }
        host.stop();
        host.unload();
        host.freeLibrary();
    }
    CoUninitialize();
    return status;
}
