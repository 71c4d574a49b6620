// minisign's signature format, verified with libsodium; no cryptography of our own.
//
// A ".minisig" file has four lines:
//   untrusted comment: <text>
//   base64( algorithm[2] key-id[8] signature[64] )
//   trusted comment: <text>
//   base64( signature over signature[64] + trusted comment text )
// The algorithm "Ed" signs the file itself, "ED" its BLAKE2b-512 hash.
#include "update/minisign.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kKeyAlgorithm = "Ed";
constexpr std::string_view kLegacyAlgorithm = "Ed";
constexpr std::string_view kPrehashedAlgorithm = "ED";
constexpr std::size_t kAlgorithmBytes = 2;
constexpr std::size_t kKeyIdBytes = 8;
constexpr std::size_t kPublicKeyBytes = kAlgorithmBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureBytes = kAlgorithmBytes + kKeyIdBytes + crypto_sign_BYTES;
constexpr std::size_t kPrehashBytes = crypto_generichash_BYTES_MAX; // 64: BLAKE2b-512

static_assert(crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_BYTES == 64);

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Decodes standard base64 that must fill exactly `size` bytes.
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text, std::size_t size) {
    std::vector<unsigned char> bytes(size + 1);
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length != size) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

std::string_view TrimSpace(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits off the next line; its line end ("\n", "\r\n") is dropped.
std::optional<std::string_view> NextLine(std::string_view& rest) {
    if (rest.empty()) {
        return std::nullopt;
    }
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

bool Verify(const unsigned char* signature, const unsigned char* message, std::size_t size,
            const MinisignPublicKey& key) {
    return crypto_sign_verify_detached(signature, message, size, key.key.data()) == 0;
}
} // namespace

std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view base64Line) {
    const auto bytes = DecodeBase64(TrimSpace(base64Line), kPublicKeyBytes);
    if (!bytes || std::memcmp(bytes->data(), kKeyAlgorithm.data(), kAlgorithmBytes) != 0) {
        return std::nullopt;
    }
    MinisignPublicKey key;
    std::memcpy(key.keyId.data(), bytes->data() + kAlgorithmBytes, kKeyIdBytes);
    std::memcpy(key.key.data(), bytes->data() + kAlgorithmBytes + kKeyIdBytes, key.key.size());
    return key;
}

std::string CheckMinisignSignature(const MinisignPublicKey& key, std::string_view signatureFile,
                                   std::string_view content) {
    if (!SodiumReady()) {
        return "libsodium could not be initialised";
    }
    if (signatureFile.size() > kMaxSignatureFileBytes) {
        return "signature file too large";
    }
    std::string_view rest = signatureFile;
    const auto untrusted = NextLine(rest);
    const auto signatureLine = NextLine(rest);
    const auto trusted = NextLine(rest);
    const auto globalLine = NextLine(rest);
    if (!untrusted || !signatureLine || !trusted || !globalLine) {
        return "signature file incomplete";
    }
    if (!untrusted->starts_with(kUntrustedPrefix) || !trusted->starts_with(kTrustedPrefix)) {
        return "signature file has no comment lines";
    }
    const auto signature = DecodeBase64(TrimSpace(*signatureLine), kSignatureBytes);
    const auto global = DecodeBase64(TrimSpace(*globalLine), crypto_sign_BYTES);
    if (!signature || !global) {
        return "signature is not valid base64 of the right length";
    }
    const std::string_view algorithm(reinterpret_cast<const char*>(signature->data()),
                                     kAlgorithmBytes);
    if (algorithm != kLegacyAlgorithm && algorithm != kPrehashedAlgorithm) {
        return "unknown signature algorithm";
    }
    if (std::memcmp(signature->data() + kAlgorithmBytes, key.keyId.data(), kKeyIdBytes) != 0) {
        return "signed with another key";
    }
    const unsigned char* ed25519 = signature->data() + kAlgorithmBytes + kKeyIdBytes;

    bool fileGood = false;
    if (algorithm == kPrehashedAlgorithm) {
        unsigned char hash[kPrehashBytes];
        crypto_generichash(hash, sizeof hash,
                           reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                           nullptr, 0);
        fileGood = Verify(ed25519, hash, sizeof hash, key);
    } else {
        fileGood = Verify(ed25519, reinterpret_cast<const unsigned char*>(content.data()),
                          content.size(), key);
    }
    if (!fileGood) {
        return "signature does not match the file";
    }

    // The trusted comment is signed together with the file's signature.
    const std::string_view comment = trusted->substr(kTrustedPrefix.size());
    std::vector<unsigned char> signedComment(ed25519, ed25519 + crypto_sign_BYTES);
    signedComment.insert(signedComment.end(), comment.begin(), comment.end());
    if (!Verify(global->data(), signedComment.data(), signedComment.size(), key)) {
        return "trusted comment signature does not verify";
    }
    return {};
}

std::string CheckMinisignSignatureOfFile(const MinisignPublicKey& key,
                                         std::string_view signatureFile, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "cannot open " + path + ": " + std::strerror(errno);
    }
    std::string content;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        content.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int err = errno;
            ::close(fd);
            return "cannot read " + path + ": " + std::strerror(err);
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return CheckMinisignSignature(key, signatureFile, content);
}
