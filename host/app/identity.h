// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QStringList>

class QGuiApplication;

// Who the application is. These values are fixed for a release; settings, the desktop entry and
// the window icon are all derived from them.
namespace quorvia::host::identity {

inline constexpr auto ProductName = "Quorvia";
inline constexpr auto Version = "1.0.0";
inline constexpr auto Identifier = "app.quorvia.desktop";
inline constexpr auto Description = "Design with frames, shapes, and text on an infinite canvas.";
// Reverse of the identifier's domain part; QSettings keys its storage on it (and on the name).
inline constexpr auto OrganizationDomain = "quorvia.app";
// The desktop entry is installed as "app.quorvia.desktop", so its entry id (the file name
// without ".desktop") is "app.quorvia"; window managers match windows to it by that id.
inline constexpr auto DesktopEntryId = "app.quorvia";

// The built-in icon images, smallest first. Any of them may be missing from a build.
QStringList iconResources();

// An icon made of those of `files` that exist and decode; a null icon when none does.
QIcon iconFromFiles(const QStringList& files);

// Names the application, its organisation and desktop entry, and sets the window icon when the
// icon images are built in.
void applyIdentity(QGuiApplication& app);

} // namespace quorvia::host::identity
