// Kept texts held in memory, for the rules tests: what the device would keep, and a device that
// cannot read a text or refuses every write.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/kept_texts.h"

struct MemoryTexts : KeptTexts {
    std::map<std::string, std::string> texts;
    std::set<std::string> unreadable;  // names whose read fails with "cannot be read"
    std::string refusal;               // when set, every write fails with it as the reason

    Kept read(const std::string& name, std::string& text, std::string& error) override {
        if (unreadable.count(name) != 0) {
            error = "cannot be read";
            return Kept::unreadable;
        }
        const auto found = texts.find(name);
        if (found == texts.end()) return Kept::none;
        text = found->second;
        return Kept::text;
    }

    bool write(const std::string& name, const std::string& text, std::string& error) override {
        if (!refusal.empty()) {
            error = refusal;
            return false;
        }
        texts[name] = text;
        return true;
    }

    std::vector<std::string> list(const std::string& prefix) override {
        std::vector<std::string> names;
        for (const auto& [name, text] : texts) {
            if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
        }
        return names;
    }

    void remove(const std::string& name) override { texts.erase(name); }

    const char* placeOf(const char*) const override { return "memory"; }
};
