// SPDX-License-Identifier: MIT
#pragma once

namespace quorvia::host {

class CommandChannel;

// Registers the file commands on `channel`:
//   ReadFile      {path}                  → body: the file's bytes
//   ReadTextFile  {path}                  → body: the file's bytes, for the caller to decode as
//                                           UTF-8 (it replaces invalid sequences)
//   WriteTextFile {path, options?} + body → the file holds exactly the body; null
//                 options: append (add to the end), create (false: the file must exist),
//                 createNew (the file must not exist)
//   Exists        {path}                  → bool
//   MakeDirectory {path, recursive?}      → null
//   ReadDirectory {path}                  → [{name, isDirectory, isFile, isSymlink}], by name
//   RemoveFile    {path}                  → null; removes a file (or link), never a folder
// Failures answer "failed to open file at path: <path> with error: <reason>", "failed to read
// file [as text] at path: …", "failed to write bytes to file at path: …", "failed to create
// directory at path: …" or "failed to read directory at path: …" or
// "failed to remove file at path: …", the reason being the system's.
// Arguments are checked on the calling thread; the file system is touched on a worker thread
// and the answer comes back on the calling thread. Writes replace the target atomically
// (replaceFile in atomic_file.h): a failed, interrupted or killed write leaves the previous file
// as it was.
void registerFileCommands(CommandChannel& channel);

} // namespace quorvia::host
