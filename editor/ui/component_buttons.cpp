// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/asset_rows.h"
#include "editor/ui/icon_button.h"
#include "editor/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace quorvia::ui {
namespace {
// BoxSide is the square size label; ButtonHeight is both the fixed height and the sizeHint height.
constexpr int BoxSide = 32;
constexpr int ButtonHeight = 40;

// Rounds to the nearest integer, with halves away from zero (12.4 gives "12", 99.5 gives "100");
// NaN or an infinity shows "0" instead of reaching llround.
QString roundedText(double value) {
    return std::isfinite(value) ? QString::number(std::llround(value)) : QStringLiteral("0");
}
} // namespace

// For example, 1440.3 by 900.7 gives "1440×901".
QString componentSizeText(double width, double height) {
    return roundedText(width) + QStringLiteral("×") + roundedText(height);
}

// Both labels are children of the button; the component id is fixed here, and present only changes
// what is shown.
ComponentButton::ComponentButton(EditorContext context, std::string id,
                                 const ViewportCentre& centre, QWidget* parent)
    : QAbstractButton(parent), context_(context), id_(std::move(id)), centre_(centre),
      size_(new QLabel(this)), name_(new QLabel(this)) {
    setObjectName(QStringLiteral("componentButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving, for the hover background
    setFixedHeight(ButtonHeight);
    size_->setObjectName(QStringLiteral("componentSizeBox"));
    size_->setFixedSize(BoxSide, BoxSide);
    size_->setAlignment(Qt::AlignCenter);
    size_->setWordWrap(true);
    size_->setFont(theme::uiFont(9));
    name_->setObjectName(QStringLiteral("componentName"));
    // Lets presses go through the labels to the button, so clicked fires wherever the button is
    // hit.
    for (QLabel* label : {size_, name_})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 8, 4);
    layout->setSpacing(8);
    layout->addWidget(size_);
    // Stretch 1 gives the name label all the width the fixed box leaves.
    layout->addWidget(name_, 1);
    connect(this, &QAbstractButton::clicked, this, &ComponentButton::place);
}

QSize ComponentButton::sizeHint() const {
    return {theme::PanelWidth, ButtonHeight};
}

// Updates the visible name, the button's own label through setButtonLabel, and the size text; for
// example, "1440×900" becomes "1440×" plus a zero-width space plus "900".
void ComponentButton::present(const Component& component) {
    const QString name = QString::fromStdString(component.name);
    name_->setText(name);
    setButtonLabel(this, name);
    // Wide sizes do not fit the box on one line: they may break after the "×".
    size_->setText(componentSizeText(component.width, component.height)
                       .replace(QStringLiteral("×"), QStringLiteral("×\u200B")));
}

// If centre_ is empty or returns nullopt, FallbackViewportCentre is used; the instance of id_ is
// created there and the file is marked dirty.
void ComponentButton::place() {
    const Point at = (centre_ ? centre_() : std::nullopt).value_or(FallbackViewportCentre);
    context_.document.createInstance(id_, at);
    context_.file.markDirty();
}

// At rest nothing is painted, because the labels draw themselves as child widgets; only hover or
// press fills a background.
void ComponentButton::paintEvent(QPaintEvent*) {
    if (!underMouse() && !isDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? theme::Pressed : theme::Hover);
    // Inset 4 px on each side horizontally, with 4 px corner radii.
    painter.drawRoundedRect(QRectF(rect()).adjusted(4, 0, -4, 0), 4, 4);
}

} // namespace quorvia::ui
