// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/recent_files.h"

#include <map>
#include <string>

namespace quorvia::test {

// A KeyValueStorage in memory, so tests never touch the user's settings.
class MemoryStorage : public KeyValueStorage {
public:
    std::optional<std::string> get(std::string_view key) const override {
        const auto found = values.find(std::string(key));
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }
    void set(std::string_view key, std::string value) override {
        values[std::string(key)] = std::move(value);
    }
    void remove(std::string_view key) override { values.erase(std::string(key)); }

    std::map<std::string, std::string> values;
};

} // namespace quorvia::test
