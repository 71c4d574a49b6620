// The hand-off to the separate updater when the main window closes.
#pragma once

#include <string>

class UpdateFiles;

// Starts "Updater.exe" from the program's folder, detached, with the program's path as its
// one argument, provided that it still passes the signature check against the signature
// kept beside it, and that signature is one for the updater. Returns whether it was started; the
// caller reports nothing either way.
bool StartVerifiedUpdater(const std::string& programPath, const std::string& publicKey,
                          UpdateFiles& files);
