// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/ui/asset_rows.h"
#include "editor/ui/icon_button.h"
#include "editor/ui/property_controls.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace quorvia::ui {
namespace {
constexpr int RowHeight = 28;
constexpr int SwatchSide = 16;
} // namespace

ColorStyleRow::ColorStyleRow(EditorContext context, std::string id, QWidget* parent)
    : StyleRow(context, std::move(id), "colorStyleRow", parent),
      swatch_(new ColorSwatch(QColor(0x88, 0x88, 0x88), this)),
      picker_(new ColorSwatch(QColor(0x0D, 0x99, 0xFF), hover_)) {
    setFixedHeight(RowHeight);
    // The row's swatch only shows the colour; the picker beside Apply changes it.
    swatch_->setFixedSize(SwatchSide, SwatchSide);
    // Mouse events pass through the swatch to the row beneath it.
    swatch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    swatch_->setCursor(Qt::ArrowCursor);
    picker_->setObjectName(QStringLiteral("assetColorPicker"));
    picker_->setFixedSize(SwatchSide, SwatchSide);
    // Index 0 puts the picker ahead of the widgets already in hover_'s layout, beside Apply; the
    // cast requires that layout to be a QBoxLayout.
    qobject_cast<QBoxLayout*>(hover_->layout())->insertWidget(0, picker_);

    // textEdited fires only for the user's typing, not for text set in code, so presentName
    // filling the field from the store does not send the name back as an edit.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        ColorStylePatch patch;
        patch.name = text.toStdString();
        change([&](DocumentStore& d) { d.updateColorStyle(id_, patch); });
    });
    // The patch carries only the colour, as the name edit's patch carries only the name.
    picker_->onPicked = [this](const QString& color) {
        ColorStylePatch patch;
        patch.color = color.toStdString();
        change([&](DocumentStore& d) { d.updateColorStyle(id_, patch); });
    };
    connect(apply_, &QPushButton::clicked, this,
            [this] { change([&](DocumentStore& d) { d.applyColorStyleToSelected(id_); }); });
    connect(delete_, &QToolButton::clicked, this,
            [this] { change([&](DocumentStore& d) { d.deleteColorStyle(id_); }); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(swatch_);
    layout->addWidget(name_, 1);
    layout->addWidget(hover_);
}

// Called with the stored style; the row swatch and the picker both show its colour, so the two
// never disagree.
void ColorStyleRow::present(const ColorStyle& style) {
    presentName(style.name);
    const QString color = QString::fromStdString(style.color);
    swatch_->showColor(color);
    picker_->showColor(color);
    // The picker's label names the style: a style called Brand gives "Edit Brand color".
    setButtonLabel(picker_, tr("Edit ") + QString::fromStdString(style.name) + tr(" color"));
}

} // namespace quorvia::ui
