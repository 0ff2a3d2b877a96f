// SPDX-License-Identifier: MIT
#include "host/channel/command_channel.h"

namespace quorvia::host {

QSet<QString> mainWindowGrants() {
    using namespace command;
    // clang-format off
    return {
        // native canvas service
        Greet, AppInfo, CanvasSync, CanvasHitTest, CanvasRendererInfo,
        // dialogs
        OpenDialog, SaveDialog, MessageDialog,
        // files
        ReadFile, ReadTextFile, ReadTextFileLines, ReadTextFileLinesNext, WriteTextFile, Exists,
        MakeDirectory, ReadDirectory, RemoveFile,
        // window
        SetTitle, WindowTitle, WindowInnerSize, WindowOuterPosition, WindowScaleFactor,
        WindowMonitors, WindowIsMaximized, WindowIsFocused, WindowIsVisible, WindowTheme,
        // link opener
        OpenUrl, RevealItem,
        // application
        AppName, AppVersion, AppIdentifier,
    };
    // clang-format on
}

} // namespace quorvia::host
