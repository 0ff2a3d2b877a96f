// SPDX-License-Identifier: MIT
#include "editor/ui/editor_root.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/editor_screen.h"
#include "editor/ui/error_boundary.h"
#include "editor/ui/file_flows.h"
#include "editor/ui/home_screen.h"
#include "editor/ui/host_services.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"
#include "editor/ui/toast_layer.h"
#include "editor/ui/ui_store.h"
#include "editor/ui/window_title.h"

#include <QApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvia::ui {

struct EditorRoot::Stores {
    DocumentStore document;
    FileStore file;
    UiStore ui;
};

EditorRoot::EditorRoot(host::CommandChannel& channel, QWidget* parent)
    : QWidget(parent), channel_(channel), stores_(std::make_unique<Stores>()),
      screens_(new QStackedWidget(this)), home_(new HomeScreen(screens_)) {
    setObjectName(QStringLiteral("editorRoot"));
    setAttribute(Qt::WA_StyledBackground);
    // The editor's look covers everything it opens, tooltips and dialogs included.
    theme::apply(*qApp);

    editorBoundary_ = new ErrorBoundary(
        tr("Editor failed to load"),
        [this](QWidget* parentWidget) {
            auto* screen = new EditorScreen(context(), parentWidget);
            connect(screen, &EditorScreen::homeRequested, this, [this] { goHome(); });
            return screen;
        },
        screens_);
    screens_->addWidget(home_);
    screens_->addWidget(editorBoundary_);
    home_->setNewFileHandler([this] { startNewFile(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screens_);

    toasts_ = new ToastLayer(stores_->ui, this);
    toasts_->raise();

    // The interface opens its own menus where it has them; no system context menus anywhere.
    qApp->installEventFilter(this);

    watchStore(stores_->ui, this, [this] {
        refreshScreen();
        refreshTitle();
    });
    watchStore(stores_->file, this, [this] { refreshTitle(); });
    refreshScreen();
    refreshTitle();
}

EditorRoot::~EditorRoot() = default;

EditorContext EditorRoot::context() const {
    return {channel_, stores_->document, stores_->file, stores_->ui};
}

QCoro::Task<> EditorRoot::startNewFile() {
    QPointer self(this);
    // A named argument: g++ 12 destroys aggregate temporaries inside co_await twice.
    const EditorContext editor = context();
    const bool created = co_await newDocument(editor);
    if (self && created) stores_->ui.setScreen(Screen::Editor);
}

QCoro::Task<> EditorRoot::goHome() {
    QPointer self(this);
    const EditorContext editor = context();
    const bool discard = co_await confirmDiscardChanges(editor);
    if (self && discard) stores_->ui.setScreen(Screen::Home);
}

bool EditorRoot::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && isAncestorOf(widget)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EditorRoot::refreshScreen() {
    const bool home = stores_->ui.state().screen == Screen::Home;
    QWidget* wanted = home ? static_cast<QWidget*>(home_) : editorBoundary_;
    if (screens_->currentWidget() == wanted) return;
    screens_->setCurrentWidget(wanted);
    if (home) home_->setFocus(Qt::OtherFocusReason);
    toasts_->raise();
}

void EditorRoot::refreshTitle() {
    const QString title = windowTitleFor(stores_->ui.state().screen, stores_->file.state());
    if (title == lastTitle_) return;
    lastTitle_ = title;
    setHostWindowTitle(channel_, title);
}

} // namespace quorvia::ui
