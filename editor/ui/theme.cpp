// SPDX-License-Identifier: MIT
#include "editor/ui/theme.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <algorithm>
#include <vector>

namespace quorvia::ui::theme {
namespace {

// Writes every channel, alpha included, as a 0–255 integer, so Hairline becomes "rgba(255, 255,
// 255, 20)" and not a 0–1 fraction.
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

} // namespace

// The families are tried in order, so a system without Inter gets DejaVu Sans, and the sans-serif
// hint covers a system with neither. The size is set in pixels, not points, to match the
// logical-pixel sizes in the header.
QFont uiFont(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Uses the same fallback scheme for fixed-width text; there is no weight parameter, so the face
// keeps the default weight.
QFont monoFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    return font;
}

QString styleSheet() {
    // Read from the Qt resource system. If the resource is missing or unreadable, the result is an
    // empty string, and apply installs that, which leaves only the palette in effect.
    QFile file(QStringLiteral(":/style/quorvia.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each channel moves toward white by Hover's alpha, and Hover's own RGB is ignored. For red:
    // Panel 44/255 ≈ 0.173, alpha 20/255 ≈ 0.078, so 0.173 + 0.827 × 0.078 ≈ 0.237, which is about
    // 60 of 255.
    QString sheet = QString::fromUtf8(file.readAll());
    // Hover over the panel colour, flattened: a stylesheet background does not layer.
    const QColor panelHover =
        QColor::fromRgbF(Panel.redF() + (1 - Panel.redF()) * Hover.alphaF(),
                         Panel.greenF() + (1 - Panel.greenF()) * Hover.alphaF(),
                         Panel.blueF() + (1 - Panel.blueF()) * Hover.alphaF());
    // Each name is replaced as plain text wherever it occurs in the file, comments included. A
    // colour without an entry here cannot be referred to from the stylesheet.
    std::vector<std::pair<QString, QColor>> tokens = {
        {"@background", Background},
        {"@panel", Panel},
        {"@panel-hover", panelHover},
        {"@bar", Bar},
        {"@input", Input},
        {"@hairline", Hairline},
        {"@text-primary", TextPrimary},
        {"@text-secondary", TextSecondary},
        {"@text-muted", TextMuted},
        {"@accent", Accent},
        {"@accent-hover", AccentHover},
        {"@accent-focus", AccentFocus},
        {"@accent-tint", AccentTint},
        {"@hover", Hover},
        {"@pressed", Pressed},
        {"@error-text", ErrorText},
        {"@error-border", ErrorBorder},
    };
    // Longest names first, so "@panel" never eats the start of "@panel-hover".
    std::ranges::sort(tokens,
                      [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // The sort does not keep the order of equal-length names, and none is needed: two names of the
    // same length can only prefix each other if they are identical.
    for (const auto& [name, colour] : tokens)
        sheet.replace(name, css(colour));
    return sheet;
}

void apply(QApplication& app) {
    // With no arguments this is BaseFontPx (11 px) at normal weight.
    app.setFont(uiFont());
    // Starts from the current palette, so roles not set below keep their values.
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, Background);
    palette.setColor(QPalette::Base, Input);
    palette.setColor(QPalette::WindowText, TextPrimary);
    palette.setColor(QPalette::Text, TextPrimary);
    palette.setColor(QPalette::ButtonText, TextPrimary);
    palette.setColor(QPalette::Button, Panel);
    palette.setColor(QPalette::Highlight, Accent);
    palette.setColor(QPalette::HighlightedText, TextPrimary);
    palette.setColor(QPalette::ToolTipBase, Panel);
    palette.setColor(QPalette::ToolTipText, TextPrimary);
    palette.setColor(QPalette::PlaceholderText, TextMuted);
    app.setPalette(palette);
    // Installed after the palette; for the widgets it matches, the stylesheet's colours take over
    // from the palette.
    app.setStyleSheet(styleSheet());
}

} // namespace quorvia::ui::theme
