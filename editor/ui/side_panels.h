// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"

#include <QAbstractButton>
#include <QWidget>

class QStackedWidget;

namespace quorvia::ui {

class AssetsPanel;
class LayersPanel;
class PagesPanel;
class PropertiesPanel;

// A text tab with the accent underline, inset from its sides, while it is the active one.
class PanelTab : public QAbstractButton {
    Q_OBJECT
public:
    PanelTab(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

// The left panel: the "Layers", "Pages" and "Assets" tabs over the chosen tab's content.
class LeftPanel : public QWidget {
    Q_OBJECT
public:
    LeftPanel(EditorContext context, QWidget* parent = nullptr);

    PanelTab* tab(int index) const { return tabs_[index]; }
    // The content area of each tab, in tab order; the panels fill them.
    QWidget* page(int index) const;
    QStackedWidget* pages() const { return pages_; }
    LayersPanel* layersPanel() const { return layers_; }
    PagesPanel* pagesPanel() const { return pagesPanel_; }
    AssetsPanel* assetsPanel() const { return assets_; }

private:
    void refresh();

    EditorContext context_;
    PanelTab* tabs_[3];
    QStackedWidget* pages_;
    LayersPanel* layers_ = nullptr;
    PagesPanel* pagesPanel_ = nullptr;
    AssetsPanel* assets_ = nullptr;
};

// The right panel: the "Design" header over the properties of the selection.
class RightPanel : public QWidget {
    Q_OBJECT
public:
    explicit RightPanel(EditorContext context, QWidget* parent = nullptr);
    PropertiesPanel* properties() const { return properties_; }

private:
    PropertiesPanel* properties_;
};

} // namespace quorvia::ui
