// parley: the command-line companion of the plug-in.
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

#include "cli/command_line.h"
#include "cli/console_output.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // Messages and replies are bytes, and each printed line ends with LF alone,
    // as on every other system: text mode would add a CR to every LF.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const bool terminal = isatty(0) && isatty(1);
    const ConsoleOutput console(std::cout, std::cerr);
    return runCommandLine(argc, argv, std::cin, std::cout, std::cerr, terminal);
}
