// Texts of I/O failures, mapped from the system's error numbers.
#include "platform/failure.h"

#include <cerrno>

namespace {
constexpr const char* kFileNotFound = "Datei nicht gefunden";
constexpr const char* kInvalidFileName = "Ungültiger Dateiname";
constexpr const char* kTooManyOpenFiles = "Zu viele geöffnete Dateien";
constexpr const char* kAccessDenied = "Dateizugriff verweigert";
constexpr const char* kDiskFull = "Zu wenig Speicherplatz";
constexpr const char* kOtherIoError = "E/A-Fehler ";
} // namespace

std::string IoErrorText(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return kFileNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return kInvalidFileName;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
        return kDiskFull;
    default:
        return kOtherIoError + std::to_string(errorNumber);
    }
}

IoError::IoError(int errorNumber) : Failure(IoErrorText(errorNumber)), errorNumber_(errorNumber) {}
