// A Windows console program that starts another as cmd does from its window, and tells what
// that one printed there: the stand-in for a player's cmd in the windows suite.
//
//   console_parent.exe [--stdout FILE] PROGRAM [ARGUMENT...]
//
// The program starts with a console of its own, from which PROGRAM gets no standard handles
// (as a GUI program started from cmd), or FILE as its standard output (cmd's "> FILE"). Once
// PROGRAM has ended, this prints the console's text, row by row without trailing spaces, and
// exits with PROGRAM's status; 100 and up when it cannot do its part.
#include <windows.h>

#include <cstring>
#include <string>

namespace {

// PROGRAM and its arguments as one command line, each in quotes (none of the tests' words
// holds a quote).
std::string commandLine(int first, int argc, char** argv) {
    std::string line;
    for (int i = first; i < argc; ++i) line += std::string(i > first ? " " : "") + "\"" + argv[i] + "\"";
    return line;
}

std::string consoleText() {
    const HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (console == INVALID_HANDLE_VALUE || GetConsoleScreenBufferInfo(console, &info) == 0) return "";
    std::string text;
    std::string row(info.dwSize.X, ' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterA(console, row.data(), info.dwSize.X, COORD{0, y}, &read);
        std::string line = row.substr(0, read);
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    int first = 1;
    HANDLE programOut = nullptr;
    if (argc > 3 && std::strcmp(argv[1], "--stdout") == 0) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        programOut = CreateFileA(argv[2], GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (programOut == INVALID_HANDLE_VALUE) return 100;
        first = 3;
    }
    if (first >= argc) return 101;
    FreeConsole();
    if (AllocConsole() == 0) return 102;
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) SetStdHandle(which, nullptr);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = programOut;
    std::string line = commandLine(first, argc, argv);
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, programOut != nullptr, 0, nullptr, nullptr,
                       &startup, &process) == 0) {
        return 103;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    const std::string text = consoleText();
    DWORD written = 0;
    WriteFile(report, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return static_cast<int>(status);
}
