// Printing to the console the Windows game was started from.
#include "app/windows/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

// A standard handle the starting program set to a file, a pipe or a character device (NUL, or
// its own console's handle, which it passes on) is where the caller wants the lines: kept.
bool setByCaller(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

// Points the C runtime's descriptor `fd` (1 or 2) and its stream at the console. A GUI
// program's C runtime found no handle for them at start and may have given the stream no
// descriptor at all (freopen then refuses it): the stream is handed the descriptor itself.
void toConsole(FILE* stream, int fd, int console) {
    if (_dup2(console, fd) != 0) return;
    if (_fileno(stream) != fd) stream->_file = fd;
}

}  // namespace

void printToStartingConsole() {
    const bool outSet = setByCaller(STD_OUTPUT_HANDLE);
    const bool errorSet = setByCaller(STD_ERROR_HANDLE);
    if (outSet && errorSet) return;
    // Already attached (ERROR_ACCESS_DENIED) is as good: Wine attaches a GUI program started
    // from a console to it.
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0 && GetLastError() != ERROR_ACCESS_DENIED) return;
    const int console = _open("CONOUT$", _O_WRONLY | _O_TEXT);
    if (console < 0) return;  // started from no console: nowhere to print
    if (!outSet) toConsole(stdout, 1, console);
    if (!errorSet) toConsole(stderr, 2, console);
    _close(console);
}
