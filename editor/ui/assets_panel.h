// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/asset_rows.h"

#include <QWidget>
#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace quorvia::ui {

class LibrarySection;

// The "Assets" tab of the left panel: one scrolling column of sections: the symbol library, then
// each after a thin line "Color styles", "Text styles" and "Components". The lists follow the
// document's maps in document order; a row lives as long as its record, so edits elsewhere leave it
// alone.
class AssetsPanel : public QWidget {
    Q_OBJECT
public:
    AssetsPanel(EditorContext context, QWidget* parent = nullptr);

    // Puts a section above all the others, before the separator line of "Color styles".
    void insertTopSection(QWidget* section);
    // Where placed instances go; without it, or while it answers none, at (200, 200).
    void setViewportCentre(ViewportCentre centre) { centre_ = std::move(centre); }

    LibrarySection* librarySection() const { return library_; }
    QToolButton* addColorStyleButton() const { return addColor_; }
    QToolButton* addTextStyleButton() const { return addText_; }
    const std::vector<ColorStyleRow*>& colorRows() const { return colorRows_; }
    const std::vector<TextStyleBlock*>& textBlocks() const { return textBlocks_; }
    const std::vector<ComponentButton*>& componentButtons() const { return componentButtons_; }
    QLabel* componentsHint() const { return hint_; }

private:
    // A section under its separator line: the header, then the list; the list's layout.
    QVBoxLayout* addSection(const QString& title, QToolButton* addButton);
    void sync();

    EditorContext context_;
    ViewportCentre centre_;
    QVBoxLayout* column_;
    QToolButton* addColor_;
    QToolButton* addText_;
    QVBoxLayout* colorList_;
    QVBoxLayout* textList_;
    QVBoxLayout* componentList_;
    QLabel* hint_;
    LibrarySection* library_;
    std::vector<ColorStyleRow*> colorRows_;
    std::vector<TextStyleBlock*> textBlocks_;
    std::vector<ComponentButton*> componentButtons_;
    // What the lists were last made from.
    OrderedMap<ColorStyle> seenColors_;
    OrderedMap<TextStyle> seenTexts_;
    OrderedMap<Component> seenComponents_;
    bool synced_ = false;
};

} // namespace quorvia::ui
