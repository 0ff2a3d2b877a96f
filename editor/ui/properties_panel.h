// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/document.h"
#include "editor/ui/editor_context.h"
#include "editor/ui/property_section.h"

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QScrollArea;

namespace quorvia::ui {

// The body of the right panel: the properties of the selection, section by section, or a line
// asking for a selection. It follows the document store and writes only through its operations.
class PropertiesPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertiesPanel(EditorContext context, QWidget* parent = nullptr);

    // The section with this object name ("fillSection", ...), null when there is none.
    PropertySection* section(const QString& name) const;
    QLabel* emptyState() const { return empty_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    bool unchangedSinceShown() const;

    EditorContext context_;
    PropertyWriter writer_;
    QScrollArea* scroll_;
    QLabel* empty_;
    // Each section with the hairline above it.
    std::vector<std::pair<QWidget*, PropertySection*>> sections_;

    // What the panel last showed; while the store still holds exactly these, nothing it shows
    // can have changed (a pan or a marquee drag moves on without a look at the nodes).
    bool shown_ = false;
    OrderedMap<NodePtr> shownNodes_;
    std::vector<std::string> shownSelection_;
    OrderedMap<ColorStyle> shownColorStyles_;
    OrderedMap<TextStyle> shownTextStyles_;
    OrderedMap<Component> shownComponents_;
};

} // namespace quorvia::ui
