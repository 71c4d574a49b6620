// Texts of I/O failures, mapped from the system's error numbers.
#include "platform/failure.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr const char* kFileNotFound = "Datei nicht gefunden";
constexpr const char* kInvalidFileName = "Ungültiger Dateiname";
constexpr const char* kTooManyOpenFiles = "Zu viele geöffnete Dateien";
constexpr const char* kAccessDenied = "Dateizugriff verweigert";
constexpr const char* kDiskFull = "Zu wenig Speicherplatz";
// The trailing space separates the text from the number appended in IoErrorText.
constexpr const char* kOtherIoError = "E/A-Fehler ";
// Reasons a rename meets that the I/O texts above do not tell apart.
constexpr const char* kNameTaken = "Datei existiert bereits";
constexpr const char* kNameTooLong = "Dateiname zu lang";
constexpr const char* kInUse = "Datei wird gerade benutzt";
constexpr const char* kOtherDrive = "Datei liegt auf einem anderen Dateisystem";
constexpr const char* kSystemTextStart = ": ";
} // namespace

// Several error numbers share one text; an unmapped number n gives "E/A-Fehler n".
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

// Rename reasons are checked first, so ENAMETOOLONG reads "Dateiname zu lang" here but "Ungültiger
// Dateiname" from IoErrorText.
std::string ReasonText(int errorNumber) {
    switch (errorNumber) {
    case EEXIST:
    case ENOTEMPTY:
        return kNameTaken;
    case ENAMETOOLONG:
        return kNameTooLong;
    case EBUSY:
        return kInUse;
    case EXDEV:
        return kOtherDrive;
    default:
        break;
    }
    std::string text = IoErrorText(errorNumber);
    // Only the fallback text starts with this prefix, so only unmapped numbers get the system's
    // text: "E/A-Fehler n: " followed by strerror's wording.
    if (text.starts_with(kOtherIoError)) {
        text += kSystemTextStart;
        text += std::strerror(errorNumber);
    }
    return text;
}

// The exception's text is IoErrorText, without the system's wording that ReasonText adds.
IoError::IoError(int errorNumber) : Failure(IoErrorText(errorNumber)), errorNumber_(errorNumber) {}
