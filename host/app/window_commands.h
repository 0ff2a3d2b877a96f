// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <functional>

namespace quorvia::host {

class CommandChannel;

// Finds the window the commands act on; null once it is gone.
using WindowLookup = std::function<QWidget*()>;

// SetTitle {title} sets the title at once; the read-only queries answer the window's title,
// inner size and outer position (physical pixels), scale factor, the monitors, and whether it is
// maximised, focused and visible, and the system theme ("dark" or "light").
void registerWindowCommands(CommandChannel& channel, WindowLookup window);

// AppName, AppVersion, AppIdentifier: the application's identity.
void registerAppCommands(CommandChannel& channel);

// OpenUrl {url}: a web, e-mail or telephone address handed to the user's default application;
// any other scheme is refused. RevealItem {path}: opens the folder holding an existing path in
// the file manager.
void registerOpenerCommands(CommandChannel& channel);

} // namespace quorvia::host
