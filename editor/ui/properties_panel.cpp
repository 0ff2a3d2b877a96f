// SPDX-License-Identifier: MIT
#include "editor/ui/properties_panel.h"

#include "editor/document/document_store.h"
#include "editor/ui/error_boundary.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/property_sections.h"
#include "editor/ui/store_connection.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvia::ui {

// Builds the widget tree once: a scroll area around a column holding the empty-state line, then
// each section below its own hairline, all hidden until refresh decides what to show. Every store
// notification runs refresh inside the error boundary, so a failure there is handled by the
// boundary instead of escaping the store's notification.
PropertiesPanel::PropertiesPanel(EditorContext context, QWidget* parent)
    : QWidget(parent), context_(context), writer_(context.document, context.file),
      scroll_(new QScrollArea(this)),
      empty_(new QLabel(tr("Select a layer to edit its properties."))) {
    setObjectName(QStringLiteral("propertiesPanel"));
    scroll_->setObjectName(QStringLiteral("propertiesScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("propertiesBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    empty_->setObjectName(QStringLiteral("emptyState"));
    empty_->setWordWrap(true);
    column->addWidget(empty_);
    // Sections arrive in display order, and sections_ keeps that order; refresh relies on it to
    // pick which hairline stays hidden.
    for (PropertySection* section : makePropertySections(writer_, context_, body)) {
        QWidget* hairline = makeSectionHairline(body);
        column->addWidget(hairline);
        column->addWidget(section);
        hairline->hide();
        section->hide();
        sections_.emplace_back(hairline, section);
    }
    // The trailing stretch keeps the visible sections packed at the top when they are shorter than
    // the scroll area.
    column->addStretch();
    scroll_->setWidget(body);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);

    watchStore(context_.document, this, [this] {
        ErrorBoundary::guardFrom(this, "the properties panel", [this] { refresh(); });
    });
    // A widget that has never been shown is not visible, so this call returns at once until then;
    // showEvent does the first real fill.
    refresh();
}

// Linear search by object name; the first section with that name wins.
PropertySection* PropertiesPanel::section(const QString& name) const {
    for (const auto& [hairline, section] : sections_)
        if (section->objectName() == name)
            return section;
    return nullptr;
}

void PropertiesPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Clearing the flag makes the refresh below rebuild every section, whatever the snapshot
    // holds.
    shown_ = false; // hidden, it stopped following the store
    refresh();
}

// The four maps are compared by storage identity, not contents, so the check stays cheap; only the
// selection is compared element by element. Example: a pan replaces the state but keeps the same
// node map, so this returns true and refresh skips.
bool PropertiesPanel::unchangedSinceShown() const {
    const DocumentState& state = context_.document.state();
    const Document& document = state.document;
    return shown_ && document.nodes.sharesStorageWith(shownNodes_) &&
           document.colorStyles.sharesStorageWith(shownColorStyles_) &&
           document.textStyles.sharesStorageWith(shownTextStyles_) &&
           document.components.sharesStorageWith(shownComponents_) &&
           state.selectedIds == shownSelection_;
}

void PropertiesPanel::refresh() {
    if (!isVisible() || unchangedSinceShown())
        return;
    const DocumentState& state = context_.document.state();
    const PropertyInputs inputs = derivePropertyInputs(state);
    // With no focused node the writer gets an empty id, which makes single-node writes do nothing.
    writer_.setFocusedId(inputs.focused ? inputs.focused->id : std::string());

    empty_->setVisible(!inputs.focused);
    bool first = true;
    for (const auto& [hairline, section] : sections_) {
        // The short-circuit means sections are not asked to refresh at all while nothing is
        // focused. Only shown sections after the first shown one get a hairline: with A hidden, B
        // shown and C shown, B's hairline stays hidden and C's appears.
        const bool shown = inputs.focused && section->refresh(inputs);
        hairline->setVisible(shown && !first);
        section->setVisible(shown);
        first = first && !shown;
    }

    // The snapshot is taken only after the sections are updated, so the next comparison is against
    // what is actually on screen.
    shown_ = true;
    shownNodes_ = state.document.nodes;
    shownSelection_ = state.selectedIds;
    shownColorStyles_ = state.document.colorStyles;
    shownTextStyles_ = state.document.textStyles;
    shownComponents_ = state.document.components;
}

} // namespace quorvia::ui
