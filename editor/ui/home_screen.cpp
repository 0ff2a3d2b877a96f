// SPDX-License-Identifier: MIT
#include "editor/ui/home_screen.h"

#include "editor/document/recent_files.h"
#include "editor/ui/elided_label.h"
#include "editor/ui/recovery_block.h"
#include "editor/ui/row_list.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvia::ui {
namespace {

// The width of the recent files block, shared by the recovery block so that the two line up.
constexpr int RecentBlockWidth = 512;

// One recent file: its name over its folder; a click opens it.
class RecentRow : public QWidget {
public:
    // Builds the row's two elided labels from splitRecentPath, the file name above its folder, and
    // shows the full path as the tooltip. The object name "recentRow" is the one recentRows()
    // filters the list by.
    RecentRow(const QString& path, std::function<void(const QString&)> open, QWidget* parent)
        : QWidget(parent), path_(path), open_(std::move(open)) {
        setObjectName(QStringLiteral("recentRow"));
        setAttribute(Qt::WA_StyledBackground);
        // Hover is turned on so that a style sheet can give the row a hover look.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        const auto parts = splitRecentPath(path.toStdString());
        auto* name = new ElidedLabel(QString::fromStdString(parts.name), this);
        name->setObjectName(QStringLiteral("recentName"));
        auto* folder = new ElidedLabel(QString::fromStdString(parts.folder), this);
        folder->setObjectName(QStringLiteral("recentFolder"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->setSpacing(2);
        layout->addWidget(name);
        layout->addWidget(folder);
        setToolTip(path);
    }

protected:
    // Opens only on a left-button release that is still inside the row, so a press dragged off the
    // row before release does nothing. An empty callback is skipped.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            open_) {
            open_(path_);
        }
    }

private:
    QString path_;
    std::function<void(const QString&)> open_;
};

} // namespace

// Draws at device resolution but in logical coordinates. With size 64 and ratio 2, the pixmap is
// 128×128 device pixels, and setDevicePixelRatio lets the painter work in a 64×64 space. The
// transparent fill leaves the corners outside the rounded clip see-through, and the whole resource
// image is scaled into the square.
QPixmap roundedAppIcon(int size, int radius, qreal devicePixelRatio) {
    const int device = qRound(size * devicePixelRatio);
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    const QPixmap source(QStringLiteral(":/quorvia.png"));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.setClipPath(clip);
    painter.drawPixmap(QRectF(0, 0, size, size), source, source.rect());
    return pixmap;
}

// Builds one centred column: icon, title, tagline, the two buttons, then the recovery and recent
// blocks, each behind a 40-pixel gap. A stretch at the top and one at the bottom keep the column
// vertically centred.
HomeScreen::HomeScreen(QWidget* parent)
    : QWidget(parent), newFile_(new QPushButton(tr("New file"), this)),
      openFile_(new QPushButton(tr("Open file…"), this)) {
    setObjectName(QStringLiteral("homeScreen"));
    setAttribute(Qt::WA_StyledBackground);
    // Strong focus lets the screen itself receive the Ctrl+N and Ctrl+O key presses handled in
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("homeIcon"));
    icon->setFixedSize(64, 64);
    icon->setPixmap(roundedAppIcon(64, 12, qApp->devicePixelRatio()));

    auto* title = new QLabel(QStringLiteral("Quorvia"), this);
    title->setObjectName(QStringLiteral("homeTitle"));

    auto* tagline =
        new QLabel(tr("Design with frames, shapes, and text on an infinite canvas."), this);
    tagline->setObjectName(QStringLiteral("homeTagline"));
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setWordWrap(true);
    tagline->setMaximumWidth(448);
    // A wrapped label asks for little width; give it its one-line width up to the cap.
    tagline->ensurePolished();
    // For example, a 400-pixel line gets a minimum width of 402, while a 600-pixel line is capped
    // at 448 and wraps.
    tagline->setMinimumWidth(
        qMin(448, tagline->fontMetrics().horizontalAdvance(tagline->text()) + 2));

    newFile_->setObjectName(QStringLiteral("primaryButton"));
    newFile_->setIcon(QIcon(QStringLiteral(":/icons/new-file.svg")));
    newFile_->setIconSize(QSize(16, 16));
    newFile_->setCursor(Qt::PointingHandCursor);
    // Each button forwards to its handler only when one has been set. A click before the setter is
    // called does nothing.
    connect(newFile_, &QPushButton::clicked, this, [this] {
        if (onNewFile_)
            onNewFile_();
    });

    openFile_->setObjectName(QStringLiteral("secondaryButton"));
    openFile_->setIcon(QIcon(QStringLiteral(":/icons/open-folder.svg")));
    openFile_->setIconSize(QSize(16, 16));
    openFile_->setCursor(Qt::PointingHandCursor);
    connect(openFile_, &QPushButton::clicked, this, [this] {
        if (onOpenFile_)
            onOpenFile_();
    });

    recentBlock_ = new QWidget(this);
    recentBlock_->setObjectName(QStringLiteral("recentBlock"));
    // Equal minimum and maximum widths fix the block at RecentBlockWidth whatever its rows
    // contain.
    recentBlock_->setMaximumWidth(RecentBlockWidth);
    recentBlock_->setMinimumWidth(RecentBlockWidth);
    // The header is upper-cased in code after translation, and its letters are spaced 0.6 pixels
    // apart.
    auto* header = new QLabel(tr("Recent files").toUpper(), recentBlock_);
    header->setObjectName(QStringLiteral("recentHeader"));
    QFont headerFont = header->font();
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    header->setFont(headerFont);
    clearRecent_ = new QPushButton(tr("Clear"), recentBlock_);
    clearRecent_->setObjectName(QStringLiteral("textButton"));
    clearRecent_->setCursor(Qt::PointingHandCursor);
    connect(clearRecent_, &QPushButton::clicked, this, [this] {
        if (onClearRecent_)
            onClearRecent_();
    });
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(header);
    headerRow->addStretch();
    headerRow->addWidget(clearRecent_);
    recentList_ = new QWidget(recentBlock_);
    recentList_->setObjectName(QStringLiteral("recentList"));
    recentList_->setAttribute(Qt::WA_StyledBackground);
    recentRows_ = new QVBoxLayout(recentList_);
    // A one-pixel margin around the rows, with no spacing between them.
    recentRows_->setContentsMargins(1, 1, 1, 1);
    recentRows_->setSpacing(0);
    auto* blockLayout = new QVBoxLayout(recentBlock_);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(8);
    blockLayout->addLayout(headerRow);
    blockLayout->addWidget(recentList_);
    // Hidden until setRecentFiles receives at least one path.
    recentBlock_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(newFile_);
    buttons->addWidget(openFile_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(tagline, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    column->addLayout(buttons);
    column->setAlignment(buttons, Qt::AlignHCenter);
    // The gaps are separate widgets so they can be hidden together with their block. An empty
    // block then leaves no 40-pixel hole above it.
    recoveryGap_ = new QWidget(this);
    recoveryGap_->setFixedHeight(40);
    recoveryGap_->hide();
    column->addWidget(recoveryGap_);
    recoveryBlock_ = new RecoveryBlock(this);
    recoveryBlock_->setFixedWidth(RecentBlockWidth);
    column->addWidget(recoveryBlock_, 0, Qt::AlignHCenter);
    recentGap_ = new QWidget(this);
    recentGap_->setFixedHeight(40);
    recentGap_->hide();
    column->addWidget(recentGap_);
    column->addWidget(recentBlock_, 0, Qt::AlignHCenter);
    column->addStretch();
}

// Makes a new row for every path, parented to the list, in the given order. Every row calls back
// through onOpenRecent_ as it is when the row is clicked, not as it was when the row was built.
// The block and its gap are both hidden for an empty list.
void HomeScreen::setRecentFiles(const std::vector<std::string>& paths) {
    std::vector<QWidget*> rows;
    for (const std::string& path : paths) {
        rows.push_back(new RecentRow(
            QString::fromStdString(path),
            [this](const QString& opened) {
                if (onOpenRecent_)
                    onOpenRecent_(opened);
            },
            recentList_));
    }
    setListRows(recentList_, recentRows_, rows);
    recentBlock_->setVisible(!paths.empty());
    recentGap_->setVisible(!paths.empty());
}

// Only the gap's visibility is decided here; the block is handed the copies as they are.
void HomeScreen::setRecoveryCopies(const std::vector<RecoveryCopy>& copies) {
    recoveryBlock_->setCopies(copies);
    recoveryGap_->setVisible(!copies.empty());
}

// Selects rows by the object name that RecentRow sets, so any other widget in the layout is not
// counted.
std::vector<QWidget*> HomeScreen::recentRows() const {
    return listRows(recentRows_, QStringLiteral("recentRow"));
}

// Ctrl+N and Ctrl+O are accepted and stop here even without a handler set. Any other key goes on
// to QWidget's handling.
void HomeScreen::keyPressEvent(QKeyEvent* event) {
    // Cmd on macOS arrives as ControlModifier in Qt; Ctrl elsewhere.
    const bool command = event->modifiers().testFlag(Qt::ControlModifier);
    if (command && event->key() == Qt::Key_N) {
        event->accept();
        if (onNewFile_)
            onNewFile_();
        return;
    }
    if (command && event->key() == Qt::Key_O) {
        event->accept();
        if (onOpenFile_)
            onOpenFile_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvia::ui
