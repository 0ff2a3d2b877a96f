// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/recent_files.h"

#include <QSettings>
#include <memory>

namespace quorvia::ui {

// The editor's persistent key-value store, kept in the application's settings (under the
// identity the host gives the application).
class SettingsStorage final : public KeyValueStorage {
public:
    SettingsStorage() : settings_(std::make_unique<QSettings>()) {}
    explicit SettingsStorage(std::unique_ptr<QSettings> settings)
        : settings_(std::move(settings)) {}

    std::optional<std::string> get(std::string_view key) const override;
    void set(std::string_view key, std::string value) override;
    void remove(std::string_view key) override;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace quorvia::ui
