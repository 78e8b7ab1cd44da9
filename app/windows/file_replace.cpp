// The Windows whole-file replace: write a temporary file, flush it, move it over the old one.
#include "app/desktop/file_replace.h"

#include <windows.h>

namespace {

// A path as Windows' wide calls take it, read in the same code page as the C library's fopen.
std::wstring widePath(const std::string& path) {
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 1, L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

bool fail(std::string& error, const char* what) {
    const DWORD code = GetLastError();
    char reason[256] = {};
    const DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reason, sizeof reason, nullptr);
    std::string text(reason, size);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    error = std::string(what) + ": " + (text.empty() ? "error " + std::to_string(code) : text);
    return false;
}

// Writes all of `content`; a write that stops short without an error of its own means the
// disk is full.
bool writeAll(HANDLE file, const std::string& content) {
    const char* data = content.data();
    DWORD left = static_cast<DWORD>(content.size());
    while (left > 0) {
        DWORD done = 0;
        if (!WriteFile(file, data, left, &done, nullptr)) return false;
        if (done == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        data += done;
        left -= done;
    }
    return true;
}

}  // namespace

bool replaceFileWhole(const char* path, const std::string& content, std::string& error) {
    const std::wstring target = widePath(path);
    const std::wstring temporary = target + L".tmp";

    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return fail(error, "cannot create a temporary file");
    bool written = writeAll(file, content);
    if (!written) {
        fail(error, "cannot write");
    } else if (!FlushFileBuffers(file)) {
        written = fail(error, "cannot flush to disk");
    }
    if (!CloseHandle(file) && written) written = fail(error, "cannot close");
    // Write-through: the move itself is on disk when the call returns.
    if (written && !MoveFileExW(temporary.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = fail(error, "cannot replace the file");
    }
    if (!written) DeleteFileW(temporary.c_str());
    return written;
}
