// SPDX-License-Identifier: MIT
#include "editor/render/run_pictures.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvia {
namespace {

// A run taller or wider than this on screen is drawn node by node: its detail shows, and a
// picture of it would cost more memory than it saves time.
constexpr double kMaxPicturePixels = 256;
// Pictures are drawn at this many sub-pixel positions a pixel, so that a moved run lands
// within an eighth of a pixel of where its nodes would.
constexpr int kPhaseSteps = 4;
// Past this many bytes of pictures the list starts afresh.
constexpr std::size_t kBudgetBytes = std::size_t{64} << 20;
// Room around a picture for antialiased edges, device pixels.
constexpr double kEdgePixels = 3;

// Seeds the extremes from the first valid box rather than from zero, so a run far from the origin
// is not stretched back to it. Invalid reaches are skipped; with no valid one the result stays
// invalid. For example, boxes (0,0,10,10) and (20,5,5,10) give (0,0,25,15), and the largest shadow
// margin of the two is kept.
NodeReach unite(std::span<const NodeReach> reach) {
    NodeReach all;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const NodeReach& one : reach) {
        if (!one.valid)
            continue;
        const Bounds& b = one.box;
        if (!all.valid) {
            minX = b.x, minY = b.y, maxX = b.x + b.width, maxY = b.y + b.height;
        } else {
            minX = std::min(minX, b.x), minY = std::min(minY, b.y);
            maxX = std::max(maxX, b.x + b.width), maxY = std::max(maxY, b.y + b.height);
        }
        all.valid = true;
        all.shadowPixels = std::max(all.shadowPixels, one.shadowPixels);
    }
    if (all.valid)
        all.box = {minX, minY, maxX - minX, maxY - minY};
    return all;
}

// The whole device pixel at or left of `at`, and the sub-pixel step nearest the rest.
std::pair<double, int> splitPhase(double at) {
    // For example, 10.3 gives whole 10 and step lround(1.2) = 1, and -0.6 gives whole -1 and step
    // lround(1.6) = 2.
    double whole = std::floor(at);
    int step = static_cast<int>(std::lround((at - whole) * kPhaseSteps));
    // A rest that rounds up to a full pixel, as 10.9 does (3.6 rounds to 4), becomes step 0 of the
    // next pixel (11), so steps stay in 0..3.
    if (step == kPhaseSteps) {
        whole += 1;
        step = 0;
    }
    return {whole, step};
}

// The model run drawn on its own, its reach's corner `pad` pixels plus the phase in.
std::shared_ptr<const QImage> drawModel(const DrawList& list, const RunPictures::Key& key,
                                        const Bounds& box, double pad, QSize size,
                                        const NodePaintContext& context) {
    // A failed allocation leaves a null image, and the caller then draws the run node by node.
    auto picture = std::make_shared<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    if (picture->isNull())
        return nullptr;
    // A new QImage's pixels are not initialised, so they are cleared before anything is painted
    // over them.
    picture->fill(Qt::transparent);
    const InstanceRun& model = list.repeated.runs[key.model];
    {
        QPainter painter(picture.get());
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                               QPainter::TextAntialiasing);
        // Maps the reach's left edge to pad plus the phase. For example, scale 2, box.x 10, pad 5
        // and phase 1 give origin 5.25 - 20 = -14.75, so x 10 lands at 5.25.
        const double originX =
            pad + static_cast<double>(key.phaseX) / kPhaseSteps - key.scaleX * box.x;
        const double originY =
            pad + static_cast<double>(key.phaseY) / kPhaseSteps - key.scaleY * box.y;
        painter.setWorldTransform(QTransform(key.scaleX, 0, 0, key.scaleY, originX, originY));
        NodePaintContext mine = context;
        // The frame's paint limit is replaced by this picture's own rectangle, widened by 16
        // pixels on each side.
        mine.limit = QRectF(picture->rect()).adjusted(-16, -16, 16, 16);
        mine.shadowAnchor =
            QPoint(static_cast<int>(std::floor(originX)), static_cast<int>(std::floor(originY)));
        // The model's entries are painted in list order, so the picture stacks them as the frame
        // would; null entries are skipped.
        for (std::uint32_t i = model.first; i < model.first + model.count; ++i)
            if (const NodePtr& node = list.nodes[i])
                paintNode(painter, *node, mine);
    }
    return picture;
}

} // namespace

// A shared pointer is returned, so the picture outlives a clearing of the map by another thread
// while it is drawn.
std::shared_ptr<const QImage> RunPictures::find(const Key& key) const {
    std::scoped_lock lock(mutex_);
    const auto found = pictures_.find(key);
    return found == pictures_.end() ? nullptr : found->second;
}

void RunPictures::insert(const Key& key, std::shared_ptr<const QImage> picture) {
    if (!picture)
        return;
    // The size is taken before locking, keeping the lock held only for the map update.
    const auto bytes = static_cast<std::size_t>(picture->sizeInBytes());
    std::scoped_lock lock(mutex_);
    // Past the budget every picture is dropped, not just the oldest. A single picture larger than
    // the budget is still stored.
    if (bytes_ + bytes > kBudgetBytes) {
        pictures_.clear();
        bytes_ = 0;
    }
    // emplace keeps an existing entry for the key, as when two threads drew the same picture at
    // once, and its bytes are counted only once.
    if (pictures_.emplace(key, std::move(picture)).second)
        bytes_ += bytes;
}

void setRepeatedRuns(DrawList& list, std::vector<InstanceRun> runs) {
    RepeatedRuns repeated;
    const std::size_t size = std::min(list.nodes.size(), list.reach.size());
    std::vector<std::uint32_t> kept(runs.size(), RepeatedRuns::kNone);
    std::size_t end = 0; // runs lie in order and apart
    for (std::size_t k = 0; k < runs.size(); ++k) {
        InstanceRun run = runs[k];
        // Each kept run must be non-empty and start at or after the end of the last kept run. It
        // must lie inside the list, tested as count <= size - first so the sum cannot overflow.
        // Its model must be itself or an earlier run, and its offsets must be finite.
        const bool fits = run.count > 0 && run.first >= end && run.first <= size &&
                          run.count <= size - run.first && run.model <= k &&
                          std::isfinite(run.dx) && std::isfinite(run.dy);
        // A copy needs its model to have been kept and to have the same length, so the model's
        // picture covers exactly the copy's entries.
        const bool modelKept = fits && kept[run.model] != RepeatedRuns::kNone &&
                               repeated.runs[kept[run.model]].count == run.count;
        // Only kept runs advance `end`, so a dropped run does not block the runs after it.
        if (!fits || (run.model != k && !modelKept))
            continue;
        end = run.first + run.count;
        kept[k] = static_cast<std::uint32_t>(repeated.runs.size());
        // Model indices are renumbered to the kept runs. For example, if run 0 is dropped, run 1
        // models itself and run 2 copies 1, then kept[1] = 0, kept[2] = 1 and run 2's model
        // becomes 0.
        run.model = run.model == k ? kept[k] : kept[run.model];
        repeated.reach.push_back(
            unite(std::span<const NodeReach>(list.reach).subspan(run.first, run.count)));
        repeated.runs.push_back(run);
    }
    // With no run kept, runOf stays empty and no picture store is made, so runsShownAsPictures and
    // paintRunPicture both decline.
    if (!repeated.runs.empty()) {
        repeated.runOf.assign(size, RepeatedRuns::kNone);
        for (std::uint32_t k = 0; k < repeated.runs.size(); ++k) {
            const InstanceRun& run = repeated.runs[k];
            std::fill_n(repeated.runOf.begin() + run.first, run.count, k);
        }
        repeated.pictures = std::make_shared<RunPictures>();
    }
    list.repeated = std::move(repeated);
}

namespace {

bool scalesAndMoves(const QTransform& toDevice) {
    // This allows only translation and scaling with positive factors: no rotation, shear,
    // projection or mirroring. These are the transforms a picture drawn axis-aligned can
    // reproduce.
    return toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 && toDevice.m22() > 0;
}

bool smallOnScreen(const NodeReach& reach, const QTransform& toDevice) {
    return reach.valid && reach.box.width * toDevice.m11() <= kMaxPicturePixels &&
           reach.box.height * toDevice.m22() <= kMaxPicturePixels;
}

} // namespace

std::vector<std::uint8_t> runsShownAsPictures(const DrawList& list, const QTransform& toDevice) {
    const RepeatedRuns& repeated = list.repeated;
    if (repeated.runs.empty() || !repeated.pictures || !scalesAndMoves(toDevice))
        return {};
    std::vector<std::uint8_t> shown(repeated.runs.size(), 0);
    bool any = false;
    for (std::size_t k = 0; k < repeated.runs.size(); ++k) {
        const std::uint32_t model = repeated.runs[k].model;
        // A model index is never above k, so its flag is already set. Each copy follows its
        // model's decision, which is made from the model's reach.
        shown[k] = model == k ? smallOnScreen(repeated.reach[k], toDevice) : shown[model];
        any = any || shown[k];
    }
    // An empty result tells the caller that no run is drawn as a picture.
    if (!any)
        shown.clear();
    return shown;
}

bool paintRunPicture(QPainter& painter, const DrawList& list, std::uint32_t run,
                     const NodePaintContext& context) {
    const RepeatedRuns& repeated = list.repeated;
    if (run >= repeated.runs.size() || !repeated.pictures)
        return false;
    const QTransform toDevice = painter.worldTransform();
    const InstanceRun& mine = repeated.runs[run];
    // The model's reach is used and then moved by the run's offset, since a copy is its model
    // moved.
    const NodeReach& reach = repeated.reach[mine.model];
    if (!scalesAndMoves(toDevice) || !smallOnScreen(reach, toDevice))
        return false;
    const Bounds& box = reach.box;
    // The margin holds the shadow and the antialiased edges, rounded up to whole pixels. For
    // example, a shadow of 4.2 gives ceil(7.2) = 8.
    const double pad = std::ceil(reach.shadowPixels + kEdgePixels);
    const double width = box.width * toDevice.m11();
    const double height = box.height * toDevice.m22();
    const QPointF corner = toDevice.map(QPointF(box.x + mine.dx, box.y + mine.dy));
    if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()))
        return false;
    const auto [wholeX, phaseX] = splitPhase(corner.x());
    const auto [wholeY, phaseY] = splitPhase(corner.y());
    // Scale and phase are part of the key, so zooming makes new pictures, while copies landing at
    // the same sub-pixel phase share one.
    const RunPictures::Key key{mine.model, toDevice.m11(), toDevice.m22(), phaseX, phaseY};
    std::shared_ptr<const QImage> picture = repeated.pictures->find(key);
    if (!picture) {
        // The extra pixel leaves room for the phase shift of under one pixel. For example, width
        // 100.4 and pad 8 give ceil(117.4) = 118.
        const QSize size(static_cast<int>(std::ceil(width + 2 * pad + 1)),
                         static_cast<int>(std::ceil(height + 2 * pad + 1)));
        picture = drawModel(list, key, box, pad, size, context);
        if (!picture)
            return false;
        repeated.pictures->insert(key, picture);
    }
    painter.save();
    // The phase is already drawn into the picture, so it is placed at a whole device pixel under
    // the identity transform. Save and restore hand the caller its transform back.
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(wholeX - pad, wholeY - pad), *picture);
    painter.restore();
    return true;
}

void paintRunNodes(QPainter& painter, const DrawList& list, std::uint32_t run,
                   NodePaintContext& context) {
    if (run >= list.repeated.runs.size())
        return;
    // This draws each entry of the run in order under the painter's current transform, skipping
    // null entries.
    const InstanceRun& mine = list.repeated.runs[run];
    for (std::uint32_t i = mine.first; i < mine.first + mine.count; ++i)
        if (const NodePtr& node = list.nodes[i])
            paintNode(painter, *node, context);
}

} // namespace quorvia
