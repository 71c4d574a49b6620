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
#include <unistd.h>
#include <vector>

namespace {
// Prefixes of the first and third lines of a signature file. Each is matched only at the start of
// its line, and the trusted comment's text is whatever follows its prefix.
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kKeyAlgorithm = "Ed";
constexpr std::string_view kLegacyAlgorithm = "Ed";
constexpr std::string_view kPrehashedAlgorithm = "ED";
constexpr std::size_t kAlgorithmBytes = 2;
constexpr std::size_t kKeyIdBytes = 8;
// Decoded lengths: a key blob is 2 + 8 + 32 = 42 bytes and a signature blob 2 + 8 + 64 = 74 bytes.
// The second signature (the global one) is a bare 64 bytes with no tag or id.
constexpr std::size_t kPublicKeyBytes = kAlgorithmBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureBytes = kAlgorithmBytes + kKeyIdBytes + crypto_sign_BYTES;
constexpr std::size_t kPrehashBytes = crypto_generichash_BYTES_MAX; // 64: BLAKE2b-512
// Reading a file in pieces of this size keeps memory use fixed, however large the file is.
constexpr std::size_t kReadPieceBytes = 64 * 1024;

static_assert(crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_BYTES == 64);

// The static runs sodium_init once, on first use, and keeps its result, so a failure is remembered
// rather than retried. sodium_init returns 1 when libsodium is already initialised, so only a
// negative result counts as failure.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Decodes standard base64 that must fill exactly `size` bytes.
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text, std::size_t size) {
    // One byte more than expected is allocated. An input that decodes to any other length, shorter
    // or longer, fails either in the call or in the length check below.
    std::vector<unsigned char> bytes(size + 1);
    std::size_t length = 0;
    const char* end = nullptr;
    // No characters are set to be ignored, so decoding stops at the first character that is not
    // base64. Requiring that it stopped at the very end rejects any text left after the base64.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length != size) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

// Only space, tab, CR and LF are trimmed, from both ends. A line made only of these becomes empty
// and then fails to decode.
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
    // An empty rest means no line is left. So a file with fewer than four lines, or one that ends
    // right after the third line's "\n", is reported as incomplete.
    if (rest.empty()) {
        return std::nullopt;
    }
    // The last line may lack its "\n": find gives npos, substr takes everything, and rest becomes
    // empty. For example, "a\r\nb" yields "a" and then "b".
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Every trailing CR is dropped, not just one, so "x\r\r\n" gives "x".
    while (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

bool Verify(const unsigned char* signature, const unsigned char* message, std::size_t size,
            const MinisignPublicKey& key) {
    // Checks a detached 64-byte Ed25519 signature against the 32-byte key. Any non-zero result
    // means failure.
    return crypto_sign_verify_detached(signature, message, size, key.key.data()) == 0;
}
} // namespace

std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view base64Line) {
    // The line must decode to exactly 42 bytes whose first two are the key tag. The key id and the
    // key are then copied from the fixed offsets 2 and 10.
    const auto bytes = DecodeBase64(TrimSpace(base64Line), kPublicKeyBytes);
    if (!bytes || std::memcmp(bytes->data(), kKeyAlgorithm.data(), kAlgorithmBytes) != 0) {
        return std::nullopt;
    }
    MinisignPublicKey key;
    std::memcpy(key.keyId.data(), bytes->data() + kAlgorithmBytes, kKeyIdBytes);
    std::memcpy(key.key.data(), bytes->data() + kAlgorithmBytes + kKeyIdBytes, key.key.size());
    return key;
}

namespace {
// A signature file taken apart; the key id is already found to be the key's.
struct ParsedSignature {
    bool prehashed = false;
    std::vector<unsigned char> ed25519; // crypto_sign_BYTES
    std::vector<unsigned char> global;  // crypto_sign_BYTES
    // This is a view into the signature file's text, so a ParsedSignature is valid only while that
    // text lives. Conclude copies the comment before handing it out.
    std::string_view comment;           // the trusted comment's text
};

// Returns what is wrong with the signature file, or an empty text.
std::string Parse(const MinisignPublicKey& key, std::string_view signatureFile,
                  ParsedSignature& parsed) {
    // Readiness is checked first because every later step, the base64 decoder included, is
    // libsodium's.
    if (!SodiumReady()) {
        return "libsodium could not be initialised";
    }
    // The size cap applies before any parsing, so an oversized text is refused without being split
    // into lines.
    if (signatureFile.size() > kMaxSignatureFileBytes) {
        return "signature file too large";
    }
    std::string_view rest = signatureFile;
    const auto untrusted = NextLine(rest);
    const auto signatureLine = NextLine(rest);
    const auto trusted = NextLine(rest);
    const auto globalLine = NextLine(rest);
    // Lines after the fourth are ignored.
    if (!untrusted || !signatureLine || !trusted || !globalLine) {
        return "signature file incomplete";
    }
    if (!untrusted->starts_with(kUntrustedPrefix) || !trusted->starts_with(kTrustedPrefix)) {
        return "signature file has no comment lines";
    }
    // Both signature lines are trimmed before decoding, but the trusted comment is not. Its text,
    // trailing spaces included, is exactly what the global signature must cover.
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
    // The key id is compared before any signature is verified, so a file signed with another key
    // is reported as such rather than as a failed verification.
    if (std::memcmp(signature->data() + kAlgorithmBytes, key.keyId.data(), kKeyIdBytes) != 0) {
        return "signed with another key";
    }
    parsed.prehashed = algorithm == kPrehashedAlgorithm;
    // Drops the tag and the key id, which leaves the 64 signature bytes at offsets 10 to 73.
    parsed.ed25519.assign(signature->begin() + kAlgorithmBytes + kKeyIdBytes, signature->end());
    parsed.global = *global;
    parsed.comment = trusted->substr(kTrustedPrefix.size());
    return {};
}

// Checks the file's signature over `message` (the content, or its hash when prehashed) and
// the trusted comment's signature.
std::string Conclude(const MinisignPublicKey& key, const ParsedSignature& parsed,
                     const unsigned char* message, std::size_t size, std::string* trustedComment) {
    // The content's signature is verified before the comment's. A mismatch of the content is
    // therefore reported as that, even when the comment is also wrong.
    if (!Verify(parsed.ed25519.data(), message, size, key)) {
        return "signature does not match the file";
    }
    // The trusted comment is signed together with the file's signature.
    std::vector<unsigned char> signedComment(parsed.ed25519);
    // The global signature's message is the 64 signature bytes followed by the comment text. For a
    // 38-character comment that is 64 + 38 = 102 bytes.
    signedComment.insert(signedComment.end(), parsed.comment.begin(), parsed.comment.end());
    if (!Verify(parsed.global.data(), signedComment.data(), signedComment.size(), key)) {
        return "trusted comment signature does not verify";
    }
    // The comment is handed out only after both checks pass. On any failure, trustedComment is
    // left untouched.
    if (trustedComment != nullptr) {
        *trustedComment = std::string(parsed.comment);
    }
    return {};
}
} // namespace

std::string CheckMinisignSignature(const MinisignPublicKey& key, std::string_view signatureFile,
                                   std::string_view content, std::string* trustedComment) {
    ParsedSignature parsed;
    if (std::string problem = Parse(key, signatureFile, parsed); !problem.empty()) {
        return problem;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
    if (!parsed.prehashed) {
        return Conclude(key, parsed, bytes, content.size(), trustedComment);
    }
    unsigned char hash[kPrehashBytes];
    // For a prehashed signature, the whole content is hashed with unkeyed BLAKE2b to 64 bytes.
    // These 64 bytes are what the Ed25519 signature covers.
    crypto_generichash(hash, sizeof hash, bytes, content.size(), nullptr, 0);
    return Conclude(key, parsed, hash, sizeof hash, trustedComment);
}

std::string CheckMinisignSignatureOfFile(const MinisignPublicKey& key,
                                         std::string_view signatureFile, const std::string& path,
                                         std::string* trustedComment) {
    ParsedSignature parsed;
    if (std::string problem = Parse(key, signatureFile, parsed); !problem.empty()) {
        return problem;
    }
    // Streaming works only through the hash, since a legacy signature covers the whole content at
    // once. So a legacy signature is refused here even when it would verify.
    if (!parsed.prehashed) {
        return "legacy signature: a file is checked only against a prehashed one";
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "cannot open " + path + ": " + std::strerror(errno);
    }
    crypto_generichash_state state;
    // These are the same parameters as the one-shot crypto_generichash (no key, 64-byte output),
    // so both ways give the same hash for the same bytes.
    crypto_generichash_init(&state, nullptr, 0, kPrehashBytes);
    std::vector<unsigned char> buffer(kReadPieceBytes);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // errno is saved before close, which could overwrite it.
            const int err = errno;
            ::close(fd);
            return "cannot read " + path + ": " + std::strerror(err);
        }
        // Zero bytes read marks the end of the file. An empty file is thus checked against the
        // hash of no bytes.
        if (got == 0) {
            break;
        }
        crypto_generichash_update(&state, buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    unsigned char hash[kPrehashBytes];
    crypto_generichash_final(&state, hash, sizeof hash);
    return Conclude(key, parsed, hash, sizeof hash, trustedComment);
}
