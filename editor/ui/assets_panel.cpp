// SPDX-License-Identifier: MIT
#include "editor/ui/assets_panel.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/icon_button.h"
#include "editor/ui/keyed_rows.h"
#include "editor/ui/library_section.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/store_connection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvia::ui {
namespace {

// Side in pixels of each "+" button in a section header; the icon inside it is 14 px.
constexpr int AddButtonSide = 20;
constexpr int AddIconSide = 14;

QToolButton* makeAddButton(const char* objectName, const QString& label, QWidget* parent) {
    auto* button = makeIconButton(objectName, QStringLiteral(":/icons/plus.svg"), AddButtonSide,
                                  AddIconSide, parent);
    // Without focus, a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    setButtonLabel(button, label);
    return button;
}

} // namespace

// column_ starts null and is set before the first addSection call, which reads
// column_->parentWidget(). The add buttons are created as children of the panel and moved into
// their headers by addSection.
AssetsPanel::AssetsPanel(EditorContext context, QWidget* parent)
    : QWidget(parent), context_(context), column_(nullptr),
      addColor_(makeAddButton("addColorStyle", tr("Add color style"), this)),
      addText_(makeAddButton("addTextStyle", tr("Add text style"), this)),
      hint_(new QLabel(tr("Select a frame or group, then use Object → Create Component."))) {
    setObjectName(QStringLiteral("assetsPanel"));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("assetsColumn"));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 8);
    column_->setSpacing(0);
    // Each call appends a hairline, a header and an empty list layout, so the sections stack in
    // call order.
    colorList_ = addSection(tr("Color styles"), addColor_);
    textList_ = addSection(tr("Text styles"), addText_);
    componentList_ = addSection(tr("Components"), nullptr);
    // The stretch after the three lists keeps them at the top when the content is shorter than the
    // scroll area.
    column_->addStretch();

    // Receives the panel's own centre_, the same object that setViewportCentre later replaces in
    // place.
    library_ = new LibrarySection(context_, centre_, content);
    insertTopSection(library_);

    hint_->setObjectName(QStringLiteral("assetsHint"));
    hint_->setWordWrap(true);
    // The hint sits in the component list itself, below the heading; sync shows it only while
    // there are no components.
    componentList_->addWidget(hint_);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("assetsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resizable content follows the scroll area's width, and with the horizontal bar off, long
    // rows never scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(addColor_, &QToolButton::clicked, this, [this] {
        // The new name counts from the current number of styles, so two existing colour styles
        // give "Color 3".
        const auto count = context_.document.state().document.colorStyles.size();
        context_.document.createColorStyle("Color " + std::to_string(count + 1), "#0D99FF");
        context_.file.markDirty();
    });
    connect(addText_, &QToolButton::clicked, this, [this] {
        const auto count = context_.document.state().document.textStyles.size();
        context_.document.createTextStyle("Text " + std::to_string(count + 1));
        context_.file.markDirty();
    });

    // Every store change runs sync. The direct call that follows builds the lists at once, because
    // synced_ is still false.
    watchStore(context_.document, this, [this] { sync(); });
    sync();
}

QVBoxLayout* AssetsPanel::addSection(const QString& title, QToolButton* addButton) {
    QWidget* content = column_->parentWidget();
    column_->addWidget(makeSectionHairline(content));
    auto* header = new QWidget(content);
    header->setObjectName(QStringLiteral("assetsSectionHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 8, 0);
    headerLayout->addWidget(makeSectionHeading(title, header));
    headerLayout->addStretch();
    if (addButton) {
        addButton->setParent(header);
        headerLayout->addWidget(addButton);
    }
    column_->addWidget(header);
    auto* list = new QVBoxLayout;
    list->setContentsMargins(0, 2, 0, 0);
    list->setSpacing(0);
    column_->addLayout(list);
    return list;
}

void AssetsPanel::insertTopSection(QWidget* section) {
    // The first of the three sections already starts with its separator line.
    column_->insertWidget(0, section);
}

void AssetsPanel::sync() {
    const Document& document = context_.document.state().document;
    QWidget* content = column_->parentWidget();
    // A list is rebuilt only when the document's map no longer shares storage with the last one
    // seen; an unchanged map skips its list. The synced_ test forces the first pass even though
    // the seen maps start empty.
    if (!synced_ || !document.colorStyles.sharesStorageWith(seenColors_)) {
        seenColors_ = document.colorStyles;
        // The factory gets an id and makes a row parented to the scrolling content. Its result is
        // kept in colorRows_ in the map's order.
        syncKeyedRows(colorRows_, seenColors_, *colorList_, [&](const std::string& id) {
            return new ColorStyleRow(context_, id, content);
        });
    }
    if (!synced_ || !document.textStyles.sharesStorageWith(seenTexts_)) {
        seenTexts_ = document.textStyles;
        syncKeyedRows(textBlocks_, seenTexts_, *textList_, [&](const std::string& id) {
            return new TextStyleBlock(context_, id, content);
        });
    }
    if (!synced_ || !document.components.sharesStorageWith(seenComponents_)) {
        seenComponents_ = document.components;
        syncKeyedRows(componentButtons_, seenComponents_, *componentList_,
                      [&](const std::string& id) {
                          // The button keeps a reference to centre_, so a centre set after it was
                          // made still reaches its clicks.
                          return new ComponentButton(context_, id, centre_, content);
                      });
        // Updated only when the component map changes, since only then can the count go to or from
        // zero.
        hint_->setVisible(seenComponents_.size() == 0);
    }
    // Set after all three lists are built, so later calls rebuild only the maps the store has
    // replaced.
    synced_ = true;
}

} // namespace quorvia::ui
