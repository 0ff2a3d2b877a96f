// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/model/model.h"
#include "editor/render/paint_style.h"
#include "editor/ui/asset_rows.h"
#include "editor/ui/icon_button.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvia::ui {
namespace {

// Large styles are drawn at no more than 14 px, so the sample stays inside its fixed 24 px width.
constexpr int SampleMaxPx = 14;
constexpr int SampleWidth = 24;
constexpr int LineHeight = 28;
constexpr int GridIndent = 32;

std::vector<DropDown::Choice> fontChoices() {
    // These choices match the Text section's family list: the display name as the label and the
    // family id as the value.
    std::vector<DropDown::Choice> choices;
    for (std::string_view family : fontFamilies) {
        choices.emplace_back(
            QString::fromUtf8(fontDisplayName(family).data(),
                              static_cast<qsizetype>(fontDisplayName(family).size())),
            QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
    }
    return choices;
}

std::vector<DropDown::Choice> weightChoices() {
    return {{QObject::tr("Regular"), QStringLiteral("400")},
            {QObject::tr("Semibold"), QStringLiteral("600")},
            {QObject::tr("Bold"), QStringLiteral("700")}};
}

QColor sampleColor(const std::string& fill) {
    // A fill that cannot be parsed is drawn in black.
    return parseColour(fill).value_or(QColor(Qt::black));
}

} // namespace

TextSample::TextSample(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("textStyleSample"));
    setFixedWidth(SampleWidth);
}

QSize TextSample::sizeHint() const {
    return {SampleWidth, LineHeight};
}

void TextSample::present(const QColor& color, int pixelSize) {
    // When neither the colour nor the size has changed, no repaint is scheduled.
    if (color == color_ && pixelSize == pixelSize_)
        return;
    color_ = color;
    pixelSize_ = pixelSize;
    update();
}

void TextSample::paintEvent(QPaintEvent*) {
    // A size of zero or less draws nothing. present can pass a negative size when a style's font
    // size is negative.
    if (pixelSize_ <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(theme::uiFont(pixelSize_));
    painter.setPen(color_);
    // The sample is always "Aa", left-aligned and vertically centred.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Aa"));
}

TextStyleBlock::TextStyleBlock(EditorContext context, std::string id, QWidget* parent)
    : StyleRow(context, std::move(id), "textStyleBlock", parent), sample_(new TextSample(this)),
      font_(new DropDown(fontChoices(), this)), size_(new NumberField(NumberKind::Integer, this)),
      weight_(new DropDown(weightChoices(), this)), fill_(new ColorSwatch(Qt::black, this)) {
    font_->setAccessibleName(tr("Font family"));
    size_->setAccessibleName(tr("Font size"));
    weight_->setAccessibleName(tr("Font weight"));
    setButtonLabel(fill_, tr("Text color"));
    // A size below 1 would draw nothing; above that the typed whole number is taken as it is.
    size_->setRange(1, std::numeric_limits<double>::max());

    // One field of the style changes.
    const auto write = [this](auto TextStylePatch::*field, auto value) {
        TextStylePatch patch;
        patch.*field = std::move(value);
        change([&](DocumentStore& d) { d.updateTextStyle(id_, patch); });
    };
    // textEdited fires only for edits the user makes, not for text set in code, so presentName
    // does not write the name back. Every keystroke writes the name.
    connect(name_, &QLineEdit::textEdited, this,
            [write](const QString& text) { write(&TextStylePatch::name, text.toStdString()); });
    font_->onChosen = [write](const QString& family) {
        write(&TextStylePatch::fontFamily, family.toStdString());
    };
    size_->onEdited = [write](double size) { write(&TextStylePatch::fontSize, size); };
    weight_->onChosen = [write](const QString& weight) {
        write(&TextStylePatch::fontWeight, weight.toDouble());
    };
    fill_->onPicked = [write](const QString& color) {
        write(&TextStylePatch::fill, color.toStdString());
    };
    // Apply and delete act on this row's style id through change, so both mark the file dirty.
    connect(apply_, &QPushButton::clicked, this,
            [this] { change([&](DocumentStore& d) { d.applyTextStyleToSelected(id_); }); });
    connect(delete_, &QToolButton::clicked, this,
            [this] { change([&](DocumentStore& d) { d.deleteTextStyle(id_); }); });

    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(8);
    firstLine->addWidget(sample_);
    firstLine->addWidget(name_, 1);
    // hover_ keeps its room while hidden, so the name field's width stays the same as the row is
    // hovered.
    firstLine->addWidget(hover_);

    auto* grid = new QGridLayout;
    // The indent of 32 equals the sample's 24 px plus the first line's 8 px spacing. This lines
    // the grid up under the name field.
    grid->setContentsMargins(GridIndent, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    grid->addWidget(font_, 0, 0);
    grid->addWidget(size_, 0, 1);
    grid->addWidget(weight_, 1, 0);
    grid->addWidget(fill_, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 2, 8, 6);
    layout->setSpacing(4);
    layout->addLayout(firstLine);
    layout->addLayout(grid);
}

void TextStyleBlock::present(const TextStyle& style) {
    presentName(style.name);
    // A font size of 48 shows as 14, and 11.6 rounds to 12. NaN and infinities are not finite, so
    // they fall back to 14.
    const double capped = std::min<double>(style.fontSize, SampleMaxPx);
    sample_->present(sampleColor(style.fill),
                     std::isfinite(capped) ? static_cast<int>(std::lround(capped)) : SampleMaxPx);
    font_->showValue(QString::fromStdString(style.fontFamily));
    size_->showValue(style.fontSize);
    // The weight is shown as its number, for example 600 as "600", which matches the choice
    // values.
    weight_->showValue(QString::number(style.fontWeight));
    fill_->showColor(QString::fromStdString(style.fill));
}

} // namespace quorvia::ui
