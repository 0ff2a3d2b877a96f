// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

namespace quorvia::ui::theme {

// The colours of the chrome. The canvas background is the screen background.
inline const QColor Background{0x1E, 0x1E, 0x1E};
inline const QColor Panel{0x2C, 0x2C, 0x2C};
inline const QColor Bar{0x2C, 0x2C, 0x2C};
inline const QColor Input{0x38, 0x38, 0x38};
inline const QColor Hairline{255, 255, 255, 20}; // white 8 %
inline const QColor TextPrimary{255, 255, 255};
inline const QColor TextSecondary{255, 255, 255, 179}; // white 70 %
inline const QColor TextMuted{255, 255, 255, 115};     // white 45 %
inline const QColor Accent{0x0D, 0x99, 0xFF};
inline const QColor AccentHover{0x0B, 0x7F, 0xD4};
inline const QColor AccentTint{0x0D, 0x99, 0xFF, 38};   // accent 15 %, behind selected rows
inline const QColor AccentFocus{0x0D, 0x99, 0xFF, 153}; // accent 60 %, the focus border of fields
inline const QColor Hover{255, 255, 255, 20};           // white 8 %
inline const QColor Pressed{255, 255, 255, 31};         // white 12 %
inline const QColor ErrorText{0xFC, 0xA5, 0xA5};        // light red
inline const QColor ErrorBorder{0xEF, 0x44, 0x44, 102}; // red 40 %
inline const QColor Backdrop{0, 0, 0, 128};             // black 50 %

// Sizes in logical pixels.
inline constexpr int PanelWidth = 240;
inline constexpr int BarHeight = 40;
inline constexpr int PageStripHeight = 36;
inline constexpr int BaseFontPx = 11;

// The interface face at a pixel size and weight; falls back when Inter is missing.
QFont uiFont(int pixelSize = BaseFontPx, QFont::Weight weight = QFont::Normal);
QFont monoFont(int pixelSize);

// The built-in stylesheet with the colours above filled in.
QString styleSheet();

// Font, palette and stylesheet for the whole application.
void apply(QApplication& app);

} // namespace quorvia::ui::theme
