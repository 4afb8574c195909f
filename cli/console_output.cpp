/*
 * Makes the companion's mixed-encoding output readable on a Windows console. On Windows,
 * ConsoleOutput swaps the stream buffer of each standard stream that is a console for a
 * Utf8ConsoleBuffer and switches the console's output code page to UTF-8. The buffer gathers bytes
 * in pending_ and, at each line end, flush or its own destruction, converts them with utf8Text,
 * decoding non-UTF-8 runs with ansiCodePageText, before writing them to the original buffer. The
 * destructor puts the buffers and code page back. Elsewhere ansiCodePageText returns its bytes as
 * they are and ConsoleOutput changes nothing.
 */
#include "cli/console_output.h"

#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Bytes held back at a flush, at most: the start of a 4-byte sequence.
constexpr std::size_t kLongestUtf8Start = 3;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// How many bytes at the end of `text` may be the start of a UTF-8 sequence
// that its next bytes complete: a lead byte followed by fewer continuation
// bytes than it asks for.
std::size_t unfinishedSequence(const std::string& text) {
    // Walks back over at most three trailing continuation bytes to the first byte that is not one.
    // That byte's tail is held back only when its lead asks for more bytes than stand from it to
    // the end. For a text ending E2 82, the lead E2 asks for 3 and only 2 are there, so 2 bytes
    // are kept. For a text ending E2 82 AC, 3 is not more than 3, so none is kept. A text ending
    // in three continuation bytes also keeps none.
    for (std::size_t back = 1; back <= kLongestUtf8Start && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if (isContinuation(byte)) {
            continue;
        }
        const std::size_t length = utf8LeadLength(byte);
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

Utf8ConsoleBuffer::Utf8ConsoleBuffer(std::streambuf& target, CodePageDecoder decode)
    : target_(target), decode_(decode) {}

Utf8ConsoleBuffer::~Utf8ConsoleBuffer() {
    // `whole` is true here, so even an unfinished tail is decoded and written rather than lost.
    // The target is then synced so that the bytes reach the console.
    passOn(true);
    target_.pubsync();
}

Utf8ConsoleBuffer::int_type Utf8ConsoleBuffer::overflow(int_type c) {
    // EOF is the flush-only call of the streambuf protocol: nothing is queued, and not_eof reports
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    pending_ += byte;
    if (byte == '\n') {
        passOn(false);
    }
    return c;
}

std::streamsize Utf8ConsoleBuffer::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<std::size_t>(count));
    // The search covers all of pending_, not only the new text. A line end left over from earlier
    // would also trigger passing on, and the full count is always reported as written.
    if (pending_.find('\n') != std::string::npos) {
        passOn(false);
    }
    return count;
}

int Utf8ConsoleBuffer::sync() {
    // A flush keeps a possible unfinished UTF-8 tail in pending_, so a sequence written in two
    // parts around the flush is decoded as one character.
    passOn(false);
    return target_.pubsync();
}

void Utf8ConsoleBuffer::passOn(bool whole) {
    const std::size_t kept = whole ? 0 : unfinishedSequence(pending_);
    const std::string text =
        utf8Text(std::string_view(pending_).substr(0, pending_.size() - kept), decode_);
    target_.sputn(text.data(), static_cast<std::streamsize>(text.size()));
    // Only the converted bytes are erased, so pending_ afterwards holds just the `kept` tail,
    // which is at most three bytes.
    pending_.erase(0, pending_.size() - kept);
}

#ifdef _WIN32

std::string ansiCodePageText(std::string_view run) {
    if (run.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(run.size());
    // Calls the conversion once to learn the wide length. If the bytes do not convert, they are
    // read as Latin-1 instead. The second conversion, to UTF-8, sizes its output the same way, and
    // a failed size query yields an empty string.
    const int wide = MultiByteToWideChar(CP_ACP, 0, run.data(), size, nullptr, 0);
    if (wide <= 0) {
        return latin1Text(run);
    }
    std::vector<wchar_t> characters(static_cast<std::size_t>(wide));
    MultiByteToWideChar(CP_ACP, 0, run.data(), size, characters.data(), wide);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, characters.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, characters.data(), wide, text.data(), bytes, nullptr, nullptr);
    return text;
}

namespace {

bool isConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

}  // namespace

// One console stream: its own buffer in front, and the one to put back.
struct ConsoleStream {
    std::ostream& stream;
    std::streambuf* original;
    std::unique_ptr<Utf8ConsoleBuffer> buffer;
};

struct ConsoleOutput::State {
    UINT originalCodePage = 0;
    std::vector<ConsoleStream> streams;
};

ConsoleOutput::ConsoleOutput(std::ostream& out, std::ostream& err) : state_(new State) {
    const std::pair<std::ostream*, DWORD> candidates[] = {{&out, STD_OUTPUT_HANDLE},
                                                          {&err, STD_ERROR_HANDLE}};
    for (const auto& [stream, handle] : candidates) {
        if (!isConsole(handle)) {
            continue;
        }
        // The stream is flushed before its buffer is swapped, so earlier text goes out through the
        // old buffer unconverted and in order.
        stream->flush();
        std::streambuf* original = stream->rdbuf();
        auto buffer = std::make_unique<Utf8ConsoleBuffer>(*original, ansiCodePageText);
        stream->rdbuf(buffer.get());
        state_->streams.push_back(ConsoleStream{*stream, original, std::move(buffer)});
    }
    // The code page is saved and changed only when at least one stream was swapped. Otherwise
    // originalCodePage stays 0 and the destructor leaves the console alone.
    if (!state_->streams.empty()) {
        state_->originalCodePage = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
    }
}

ConsoleOutput::~ConsoleOutput() {
    for (ConsoleStream& console : state_->streams) {
        console.stream.flush();
        // The original buffer is put back before the Utf8ConsoleBuffer is destroyed, so the stream
        // never points at a freed buffer. The buffer's destructor then writes its remainder into
        // that original.
        console.stream.rdbuf(console.original);
        console.buffer.reset();  // passes on what is left
    }
    if (state_->originalCodePage != 0) {
        SetConsoleOutputCP(state_->originalCodePage);
    }
}

#else

std::string ansiCodePageText(std::string_view run) {
    return std::string(run);
}

struct ConsoleOutput::State {};

ConsoleOutput::ConsoleOutput(std::ostream&, std::ostream&) {}

ConsoleOutput::~ConsoleOutput() = default;

#endif
