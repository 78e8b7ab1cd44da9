// The desktop's kept texts: one file each, named by the text's name from the working directory
// ("daily/2026-03-14.tumbrix" in the folder daily), replaced whole as the platform can do it.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/desktop/file_replace.h"
#include "game/kept_texts.h"
#include "game/recording.h"

namespace {

namespace fs = std::filesystem;

// The folder a name lies in: what comes before its last '/', or "" for one in the working directory.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

class KeptFiles : public KeptTexts {
public:
    Kept read(const std::string& name, std::string& text, std::string& error) override {
        std::FILE* file = std::fopen(name.c_str(), "rb");
        if (file == nullptr) {
            if (errno == ENOENT || errno == ENOTDIR) return Kept::none;
            error = "cannot be opened";
            return Kept::unreadable;
        }
        text.clear();
        char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= kMostRecordingBytes) {
            text.append(buffer, got);
        }
        // A read error (the name is a folder's, say) leaves nothing trustworthy.
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (!failed) return Kept::text;
        error = "cannot be read";
        return Kept::unreadable;
    }

    bool write(const std::string& name, const std::string& text, std::string& error) override {
        const std::string folder = folderOf(name);
        if (!folder.empty()) {
            std::error_code made;  // one that cannot be made fails the replace below, which says why
            fs::create_directory(folder, made);
        }
        return replaceFileWhole(name.c_str(), text, error);
    }

    std::vector<std::string> list(const std::string& prefix) override {
        const std::string folder = folderOf(prefix);
        const std::string lead = folder.empty() ? std::string() : folder + "/";
        std::vector<std::string> names;
        std::error_code fault;
        for (fs::directory_iterator entry(folder.empty() ? "." : folder, fault), end; !fault && entry != end;
             entry.increment(fault)) {
            std::string name = lead + entry->path().filename().string();
            if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(std::move(name));
        }
        return names;
    }

    void remove(const std::string& name) override {
        std::error_code ignored;
        fs::remove(name, ignored);
    }

    const char* placeOf(const char* fileName) const override { return fileName; }
};

}  // namespace

KeptTexts& platformKeptTexts() {
    static KeptFiles files;
    return files;
}
