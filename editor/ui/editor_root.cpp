// SPDX-License-Identifier: MIT
#include "editor/ui/editor_root.h"

#include "editor/canvas/canvas_view.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/document/recent_files.h"
#include "editor/render/image_cache.h"
#include "editor/ui/autosave.h"
#include "editor/ui/editor_screen.h"
#include "editor/ui/error_boundary.h"
#include "editor/ui/file_flows.h"
#include "editor/ui/home_screen.h"
#include "editor/ui/recovery_block.h"
#include "editor/ui/recovery_writer.h"
#include "editor/ui/settings_storage.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"
#include "editor/ui/toast_layer.h"
#include "editor/ui/ui_store.h"
#include "editor/ui/window_title.h"
#include "host/channel/host_calls.h"

#include <QApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvia::ui {

struct EditorRoot::Stores {
    DocumentStore document;
    FileStore file;
    UiStore ui;
    std::unique_ptr<KeyValueStorage> storage;
    // Lives as long as the editor: a picture decoded once is never decoded again.
    ImageCache images;
};

EditorRoot::EditorRoot(host::CommandChannel& channel, std::unique_ptr<KeyValueStorage> storage,
                       QWidget* parent)
    : QWidget(parent), channel_(channel), stores_(std::make_unique<Stores>()),
      screens_(new QStackedWidget(this)), home_(new HomeScreen(screens_)) {
    stores_->storage = storage ? std::move(storage) : std::make_unique<SettingsStorage>();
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
    home_->setOpenFileHandler([this] { startOpenFile(std::nullopt); });
    home_->setOpenRecentHandler([this](const QString& path) { startOpenFile(path); });
    home_->setClearRecentHandler([this] {
        clearRecentFiles(*stores_->storage);
        refreshRecentFiles();
    });
    home_->recoveryBlock()->setOpenHandler(
        [this](const RecoveryCopy& copy) { startRecover(copy); });
    home_->recoveryBlock()->setDiscardHandler(
        [this](const RecoveryCopy& copy) { discardRecoveryCopy(copy); });
    autosave_ = new Autosave(context(), this);
    recovery_ = new RecoveryWriter(context(), this);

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
    refreshRecentFiles();
    refreshScreen();
    refreshTitle();
}

EditorRoot::~EditorRoot() {
    // The window is closing and the process ends right after: the last chance to keep the work.
    recovery_->writeCopyBeforeClosing();
    // The screens hold references to the stores and may still write to them while they go
    // (a rename field commits when it loses focus), so they go before the stores do.
    // A child may take another with it (a menu removes its layer), hence the guarded pointers.
    std::vector<QPointer<QObject>> children;
    for (QObject* child : findChildren<QObject*>(Qt::FindDirectChildrenOnly))
        children.emplace_back(child);
    for (const QPointer<QObject>& child : children)
        delete child.data();
}

EditorContext EditorRoot::context() const {
    return {channel_,    stores_->document, stores_->file,
            stores_->ui, *stores_->storage, stores_->images};
}

QCoro::Task<> EditorRoot::startNewFile() {
    QPointer self(this);
    // A named argument: g++ 12 destroys aggregate temporaries inside co_await twice.
    const EditorContext editor = context();
    const bool created = co_await newDocument(editor);
    if (self && created)
        stores_->ui.setScreen(Screen::Editor);
}

QCoro::Task<> EditorRoot::startOpenFile(std::optional<QString> path) {
    QPointer self(this);
    const EditorContext editor = context();
    const bool opened = co_await openDocument(editor, path);
    if (!self)
        co_return;
    if (opened) {
        stores_->ui.setScreen(Screen::Editor);
    } else if (stores_->ui.state().screen == Screen::Home) {
        refreshRecentFiles();
    }
}

QCoro::Task<> EditorRoot::goHome() {
    QPointer self(this);
    const EditorContext editor = context();
    const bool discard = co_await confirmDiscardChanges(editor);
    if (self && discard)
        stores_->ui.setScreen(Screen::Home);
}

QCoro::Task<> EditorRoot::startRecover(RecoveryCopy copy) {
    QPointer self(this);
    const EditorContext editor = context();
    const bool opened = co_await openRecoveredDocument(editor, copy);
    if (!self)
        co_return;
    if (opened) {
        recovery_->adopt(copy);
        stores_->ui.setScreen(Screen::Editor);
    } else {
        co_await refreshRecoveryCopies();
    }
}

QCoro::Task<> EditorRoot::discardRecoveryCopy(RecoveryCopy copy) {
    QPointer self(this);
    co_await removeRecoveryCopy(channel_, copy.id, this);
    if (self)
        co_await refreshRecoveryCopies();
}

QCoro::Task<> EditorRoot::refreshRecoveryCopies() {
    QPointer self(this);
    auto copies = co_await listRecoveryCopies(channel_, this);
    if (self)
        home_->setRecoveryCopies(copies);
}

bool EditorRoot::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        // The platform's menus (a text field's Cut/Copy/Paste) stay out of the editor; the
        // canvas opens the editor's own menu instead.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && isAncestorOf(widget) && !qobject_cast<CanvasView*>(widget))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EditorRoot::refreshScreen() {
    const bool home = stores_->ui.state().screen == Screen::Home;
    QWidget* wanted = home ? static_cast<QWidget*>(home_) : editorBoundary_;
    if (screens_->currentWidget() == wanted)
        return;
    screens_->setCurrentWidget(wanted);
    if (home) {
        refreshRecentFiles();
        home_->setFocus(Qt::OtherFocusReason);
    }
    toasts_->raise();
}

void EditorRoot::refreshRecentFiles() {
    home_->setRecentFiles(getRecentFiles(*stores_->storage));
    refreshRecoveryCopies();
}

void EditorRoot::refreshTitle() {
    const QString title = windowTitleFor(stores_->ui.state().screen, stores_->file.state());
    if (title == lastTitle_)
        return;
    lastTitle_ = title;
    host::setHostWindowTitle(channel_, title);
}

} // namespace quorvia::ui
