// SPDX-License-Identifier: MIT
#include "editor/render/tile_cache.h"

#include "editor/render/render_scene.h"

#include <cmath>
#include <cstring>

namespace quorvia {

// Mixes the row and the setting into the column's hash with shifts and an added constant, so
// swapping column and row gives a different hash.
std::size_t TileCache::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::int64_t>{}(key.tile.column);
    hash ^=
        std::hash<std::int64_t>{}(key.tile.row) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    hash ^= std::hash<int>{}(key.setting) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

TileCache::TileCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

// A slot with no tiles left counts as unknown, so holds turns false once a setting's last tile is
// erased.
int TileCache::settingNumber(const TileSetting& setting) const {
    for (std::size_t i = 0; i < settings_.size(); ++i)
        if (settings_[i].tiles > 0 && settings_[i].setting == setting)
            return static_cast<int>(i);
    return -1;
}

int TileCache::addSetting(const TileSetting& setting) {
    if (const int known = settingNumber(setting); known >= 0)
        return known;
    // A free slot is reused before the vector grows. No index entry can still carry a free slot's
    // number, since its tile count is zero.
    for (std::size_t i = 0; i < settings_.size(); ++i)
        if (settings_[i].tiles == 0) {
            settings_[i].setting = setting;
            return static_cast<int>(i);
        }
    settings_.push_back({setting, 0});
    return static_cast<int>(settings_.size() - 1);
}

const QImage* TileCache::find(const TileSetting& setting, TileIndex tile) {
    const int number = settingNumber(setting);
    if (number < 0)
        return nullptr;
    const auto hit = index_.find(Key{number, tile});
    if (hit == index_.end())
        return nullptr;
    // splice moves the entry to the front (most recently used) without invalidating list
    // iterators, so the index stays correct.
    entries_.splice(entries_.begin(), entries_, hit->second);
    return &hit->second->image;
}

bool TileCache::contains(const TileSetting& setting, TileIndex tile) const {
    const int number = settingNumber(setting);
    return number >= 0 && index_.contains(Key{number, tile});
}

void TileCache::insert(const TileSetting& setting, TileIndex tile, QImage image) {
    const int number = addSetting(setting);
    const Key key{number, tile};
    // A tile that is already present is erased first, so its bytes and its setting's count do not
    // stay counted twice.
    if (const auto old = index_.find(key); old != index_.end())
        erase(old->second);
    bytes_ += static_cast<std::size_t>(image.sizeInBytes());
    // The new entry starts whole and not outdated, which clears any earlier stale or outdated mark
    // for this tile.
    entries_.push_front(Entry{key, std::move(image), QRect(), false});
    index_.emplace(key, entries_.begin());
    ++settings_[static_cast<std::size_t>(number)].tiles;
    // The newest tile stays even when it alone is over the budget.
    while (bytes_ > budget_ && entries_.size() > 1)
        erase(std::prev(entries_.end()));
}

void TileCache::erase(std::list<Entry>::iterator entry) {
    // The key is read before the list node is destroyed, and the byte and tile counters are kept
    // in step with the index.
    bytes_ -= static_cast<std::size_t>(entry->image.sizeInBytes());
    --settings_[static_cast<std::size_t>(entry->key.setting)].tiles;
    index_.erase(entry->key);
    entries_.erase(entry);
}

template <class Keep>
void TileCache::forEachMeeting(const Bounds& area, double growPixels, Keep&& keep) {
    // A non-finite position or a NaN size touches nothing, while an infinite width or height is
    // allowed through.
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || std::isnan(area.width) ||
        std::isnan(area.height))
        return;
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        const TileSetting& setting =
            settings_[static_cast<std::size_t>(entry->key.setting)].setting;
        const TileIndex tile = entry->key.tile;
        const TileRange only{tile.column, tile.row, tile.column, tile.row};
        // The antialiasing spill, given in logical pixels, is multiplied by the setting's ratio
        // and added to the caller's growth.
        const double grow = growPixels + kEdgeSpillPixels * setting.ratio;
        const TileLayout layout(setting);
        // Tiles the area misses are kept untouched; only tiles it meets are handed to `keep`, and
        // an answer of false erases them. Erasing with entry++ advances before the node goes away.
        if (layout.tilesMeeting(area, grow, only).empty() || keep(*entry, setting, layout, grow))
            ++entry;
        else
            erase(entry++);
    }
}

void TileCache::invalidate(const Bounds& area, double growPixels,
                           const std::optional<TileSetting>& repairable) {
    forEachMeeting(
        area, growPixels,
        [&](Entry& entry, const TileSetting& setting, const TileLayout& layout, double grow) {
            // Only tiles of the repairable setting can survive; every other tile met by the area
            // is dropped.
            if (!repairable || setting != *repairable)
                return false;
            // Stale parts accumulate across invalidations as one bounding rectangle of the tile's
            // pixels.
            const QRect stale =
                entry.stale.united(layout.pixelsMeeting(area, grow, entry.key.tile));
            // Past half the tile, for example a stale part 0.6 of its width by its full height, a
            // full redraw replaces repair and the tile is dropped.
            if (stale.width() * stale.height() > kTileSize * kTileSize / 2)
                return false;
            entry.stale = stale;
            return true;
        });
}

void TileCache::outdate(const Bounds& area, double growPixels, const TileSetting& kept) {
    forEachMeeting(area, growPixels,
                   [&](Entry& entry, const TileSetting& setting, const TileLayout&, double) {
                       // Tiles of `kept` stay, and their outdated mark once set stays until a
                       // fresh insert; tiles of any other setting met by the area are dropped.
                       entry.outdated = entry.outdated || setting == kept;
                       return setting == kept;
                   });
}

bool TileCache::outdated(const TileSetting& setting, TileIndex tile) const {
    const int number = settingNumber(setting);
    if (number < 0)
        return false;
    const auto hit = index_.find(Key{number, tile});
    return hit != index_.end() && hit->second->outdated;
}

std::optional<QRect> TileCache::stalePart(const TileSetting& setting, TileIndex tile) const {
    const int number = settingNumber(setting);
    if (number < 0)
        return std::nullopt;
    const auto hit = index_.find(Key{number, tile});
    if (hit == index_.end() || hit->second->stale.isEmpty())
        return std::nullopt;
    return hit->second->stale;
}

void TileCache::repair(const TileSetting& setting, TileIndex tile, const QImage& part, QPoint at) {
    const int number = settingNumber(setting);
    if (number < 0)
        return;
    const auto hit = index_.find(Key{number, tile});
    if (hit == index_.end())
        return;
    QImage& image = hit->second->image;
    // The copy is clipped to the tile. Rows are copied at 4 bytes a pixel, with part's row y -
    // at.y going to tile row y.
    const QRect target = QRect(at, part.size()).intersected(image.rect());
    for (int y = target.top(); y <= target.bottom(); ++y)
        std::memcpy(image.scanLine(y) + target.left() * 4,
                    part.constScanLine(y - at.y()) + (target.left() - at.x()) * 4,
                    static_cast<std::size_t>(target.width()) * 4);
    // The stale mark is cleared after the copy, so stalePart reports nothing until the next
    // invalidate; the outdated mark is left as it was.
    hit->second->stale = QRect();
}

void TileCache::clear() {
    entries_.clear();
    index_.clear();
    settings_.clear();
    bytes_ = 0;
}

void TileCache::forEachOf(const TileSetting& setting,
                          const std::function<void(TileIndex, const QImage&)>& visit) const {
    const int number = settingNumber(setting);
    if (number < 0)
        return;
    // This walks the list directly, most recently used first, leaving recency order unchanged.
    for (const Entry& entry : entries_)
        if (entry.key.setting == number)
            visit(entry.key.tile, entry.image);
}

} // namespace quorvia
