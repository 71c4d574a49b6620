// The list look's settings: path, colour numbers, font sizes and the failed-write text.
#include "ui/main_window/list_look_settings.h"

#include <QFontDatabase>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/config_folder.h"
#include "platform/failure.h"
#include "platform/profile_file.h"
#include "ui/shared/program_look.h"
#include "ui/shared/ui_text.h"

namespace {
const char* const kSettingsFileName = "/Morvelan.ini";
const char* const kWriteRefusedBefore = "In ";
const char* const kWriteRefusedAfter = " kann nicht geschrieben werden";
constexpr int kPointsPerInch = 72;
const char* const kGenericFamilies[] = {"Monospace", "Sans Serif", "Serif"};
// Far beyond any sensible list font; keeps a damaged file from asking for absurd sizes.
constexpr int kLargestFontSize = 1638;

int Clamped(int size) {
    return std::clamp(size, 1, kLargestFontSize);
}

// Rounded a * b / c, as the toolkit converts between points and pixels.
int MulDiv(long long a, long long b, long long c) {
    return static_cast<int>(
        std::llround(static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c)));
}
} // namespace

std::string SettingsPath() {
    return ConfigFolder() + kSettingsFileName;
}

QColor ColourFromNumber(int number) {
    const auto value = static_cast<unsigned>(number);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

int NumberFromColour(const QColor& colour) {
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

QString ShownFamily(const QString& face) {
    if (face.compare(Utf8(kDesignFace), Qt::CaseInsensitive) == 0) {
        return SansFont(kDesignFontPx).family();
    }
    // The generic families stand for whatever the desktop's font configuration picks; they
    // are no installed family of their own name.
    for (const char* generic : kGenericFamilies) {
        if (face.compare(QLatin1String(generic), Qt::CaseInsensitive) == 0) {
            return face;
        }
    }
    if (QFontDatabase::hasFamily(face)) {
        return face;
    }
    return SansFont(kDesignFontPx).family();
}

QString StoredFace(std::string_view value) {
    const QList<uint> characters = Utf8(value).toUcs4();
    const qsizetype kept = std::min<qsizetype>(characters.size(), kMaxFaceLength);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), kept);
}

void ApplyHoch(QFont& font, int hoch) {
    // A cell height holds the internal leading too; as the size is applied after the
    // height, the difference never lasts, so both forms set the pixel size.
    if (hoch != 0) {
        font.setPixelSize(Clamped(hoch == INT_MIN ? kLargestFontSize : std::abs(hoch)));
    }
}

void ApplySize(QFont& font, int size, int dotsPerInch) {
    if (size > 0) {
        font.setPointSize(Clamped(size));
    } else if (size < 0) {
        // A negative size is a cell height in points.
        ApplyHoch(font, MulDiv(-static_cast<long long>(size), dotsPerInch, kPointsPerInch));
    }
}

int PointsOf(const QFont& font, int dotsPerInch) {
    if (font.pointSizeF() > 0) {
        return static_cast<int>(std::lround(font.pointSizeF()));
    }
    return MulDiv(font.pixelSize(), kPointsPerInch, dotsPerInch);
}

int HochOf(const QFont& font, int dotsPerInch) {
    if (font.pointSizeF() > 0) {
        return -static_cast<int>(std::lround(font.pointSizeF() * dotsPerInch / kPointsPerInch));
    }
    return -font.pixelSize();
}

void WriteSetting(std::string_view section, std::string_view key, const std::string& value) {
    const std::string path = SettingsPath();
    if (WriteProfileString(path, section, key, value) != 0) {
        throw Failure(kWriteRefusedBefore + path + kWriteRefusedAfter);
    }
}
