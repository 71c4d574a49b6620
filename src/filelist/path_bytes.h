// Qt hands chosen files back as QStrings, and a name that is not valid UTF-8 loses its
// bytes on the way. This finds the real entries again: every path component Qt may have
// garbled is matched against the folder's entries as Qt itself decodes them.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

// The byte paths of the entries behind absolute `paths`, in the same order. Several entries
// that Qt shows alike are handed out one each, in byte order, so that choosing all of them
// gives every one of them. A path without a matching entry comes back as Qt would encode it.
std::vector<std::string> PathBytesFromQt(const QStringList& paths);
