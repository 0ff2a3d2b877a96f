// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/render/tile_grid.h"

#include <QImage>
#include <QRect>
#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorvia {

// Rendered tiles of any number of settings, within a memory budget: inserting past the budget
// drops the least recently used tiles first. Belongs to one thread.
class TileCache {
public:
    static constexpr std::size_t kDefaultBudgetBytes = std::size_t{256} << 20;

    explicit TileCache(std::size_t budgetBytes = kDefaultBudgetBytes);

    // The tile's picture, marked as just used; null when absent. A tile with a part to redraw
    // is present, and its picture is right outside that part.
    const QImage* find(const TileSetting& setting, TileIndex tile);
    bool contains(const TileSetting& setting, TileIndex tile) const;
    // Whether any tile of the setting is cached.
    bool holds(const TileSetting& setting) const { return settingNumber(setting) >= 0; }
    void insert(const TileSetting& setting, TileIndex tile, QImage image);
    // The part of a present tile (its own device pixels) that must be drawn again, if any.
    std::optional<QRect> stalePart(const TileSetting& setting, TileIndex tile) const;
    // Puts the picture of the tile's stale part in place and marks the tile whole again.
    void repair(const TileSetting& setting, TileIndex tile, const QImage& part, QPoint at);

    // Every tile whose world area meets `area` grown by `growPixels` device pixels of its
    // setting and by the antialiasing spill goes stale there. A tile of `repairable` keeps its
    // picture and notes the part to draw again, unless that part grows past half of it; any
    // other is dropped. Costs one test per cached tile, however large the area.
    void invalidate(const Bounds& area, double growPixels,
                    const std::optional<TileSetting>& repairable = std::nullopt);
    // The same for a change that may show a moment late (a picture that finished decoding):
    // tiles of `kept` keep their picture, marked outdated until a new one is inserted, and
    // any other tile is dropped.
    void outdate(const Bounds& area, double growPixels, const TileSetting& kept);
    // Whether a present tile shows what an outdate made old.
    bool outdated(const TileSetting& setting, TileIndex tile) const;
    void clear();

    // Calls `visit` with each cached tile of the setting, without marking them used.
    void forEachOf(const TileSetting& setting,
                   const std::function<void(TileIndex, const QImage&)>& visit) const;

    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return entries_.size(); }
    std::size_t budget() const { return budget_; }

private:
    struct Key {
        int setting = 0;
        TileIndex tile;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        QImage image;
        QRect stale; // empty when whole
        bool outdated = false;
    };

    // Settings are few; each gets a small number, reused once no tile of it is left.
    int settingNumber(const TileSetting& setting) const;
    int addSetting(const TileSetting& setting);
    void erase(std::list<Entry>::iterator entry);
    // Calls keep(entry, layout, grow) for each tile meeting `area` grown as invalidate says,
    // and drops the tile when it answers false.
    template <class Keep> void forEachMeeting(const Bounds& area, double growPixels, Keep&& keep);

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    struct SettingSlot {
        TileSetting setting;
        std::size_t tiles = 0;
    };
    std::vector<SettingSlot> settings_;
};

} // namespace quorvia
