// Test signatures in minisign's format, made with libsodium.
#include "support/update/minisign_signer.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

// sodium_base64_encoded_len counts the closing NUL as well, and sodium_bin2base64 writes that NUL,
// so building the string from text.data() stops at the end of the text. For example, 3 bytes need
// a 5-byte buffer and give 4 characters.
std::string Base64(std::string_view bytes) {
    std::vector<char> text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return std::string(text.data());
}

std::string ReleaseComment(std::string_view file, std::string_view version) {
    return "timestamp:1765000000\tfile:" + std::string(file) + "\tversion:" + std::string(version);
}

TestSigningKey::TestSigningKey() {
    // sodium_init has to succeed before any other libsodium call here. A negative result is the
    // only failure; calling it again on an already initialised library is not an error.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
    crypto_sign_keypair(public_.data(), secret_.data());
    // The key id is eight random bytes, so two keys made in one test, such as the fixture's key
    // and a stranger's, differ in their id as well as in their key.
    randombytes_buf(keyId.data(), keyId.size());
}

std::string TestSigningKey::PublicKeyLine() const {
    // The public key line packs 2 + 8 + 32 = 42 bytes: the "Ed" tag, the key id and the Ed25519
    // public key, which base64 turns into 56 characters.
    std::string bytes = "Ed";
    bytes.append(reinterpret_cast<const char*>(keyId.data()), keyId.size());
    bytes.append(reinterpret_cast<const char*>(public_.data()), public_.size());
    return Base64(bytes);
}

std::string TestSigningKey::Sign(std::string_view content, bool prehashed,
                                 std::string_view trustedComment) const {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    if (prehashed) {
        // For the prehashed form, the 64-byte BLAKE2b hash of the content is signed, not the
        // content itself. The "ED" tag below marks this form.
        std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
        crypto_generichash(hash.data(), hash.size(),
                           reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                           nullptr, 0);
        crypto_sign_detached(signature.data(), nullptr, hash.data(), hash.size(), secret_.data());
    } else {
        crypto_sign_detached(signature.data(), nullptr,
                             reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                             secret_.data());
    }
    std::string block = prehashed ? "ED" : "Ed";
    block.append(reinterpret_cast<const char*>(keyId.data()), keyId.size());
    block.append(reinterpret_cast<const char*>(signature.data()), signature.size());

    // The global signature covers the file signature followed by the trusted comment. Editing the
    // comment therefore breaks it, which binds the file and version named in the comment to the
    // signed content.
    std::string signedComment(reinterpret_cast<const char*>(signature.data()), signature.size());
    signedComment.append(trustedComment);
    std::array<unsigned char, crypto_sign_BYTES> global{};
    crypto_sign_detached(global.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(signedComment.data()),
                         signedComment.size(), secret_.data());

    // The result has four lines: an untrusted comment, base64 of tag + key id + signature (2 + 8 +
    // 64 = 74 bytes), the trusted comment, and the global signature in base64.
    return "untrusted comment: signature from a test key\n" + Base64(block) +
           "\ntrusted comment: " + std::string(trustedComment) + "\n" +
           Base64(std::string_view(reinterpret_cast<const char*>(global.data()), global.size())) +
           "\n";
}
