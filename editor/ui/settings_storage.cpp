// SPDX-License-Identifier: MIT
#include "editor/ui/settings_storage.h"

namespace quorvia::ui {
namespace {
// The length is passed explicitly because a string_view need not end in a null character.
QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}
} // namespace

std::optional<std::string> SettingsStorage::get(std::string_view key) const {
    const QVariant value = settings_->value(keyText(key));
    // A key that is not stored gives an invalid QVariant and then nothing. A stored empty string
    // stays distinct from a missing key.
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

void SettingsStorage::set(std::string_view key, std::string value) {
    settings_->setValue(keyText(key), QString::fromStdString(value));
    // Each write is synced at once, so the value reaches storage before the call returns.
    settings_->sync();
}

void SettingsStorage::remove(std::string_view key) {
    settings_->remove(keyText(key));
    settings_->sync();
}

} // namespace quorvia::ui
