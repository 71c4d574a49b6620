// Checks detached signatures in minisign's file format (Ed25519 through libsodium): the
// maker signs every file of an update with a secret key, and the program accepts a file
// only when its signature verifies against the public key built into it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct MinisignPublicKey {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> key{};
};

// The key from the base64 line of a minisign public-key file (the second line of
// "minisign.pub"); surrounding white space is ignored. Nothing for an empty or malformed
// line.
std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view base64Line);

// Checks the text of a ".minisig" file against the content it signs. Both the prehashed
// ("ED") and the legacy ("Ed") algorithm are accepted; the key id must be the key's and the
// trusted comment's signature must verify too. Returns an empty text when the signature is
// good, else what is wrong with it. With a good signature the trusted comment (the text
// after "trusted comment: ") goes to `trustedComment` when one is given.
std::string CheckMinisignSignature(const MinisignPublicKey& key, std::string_view signatureFile,
                                   std::string_view content, std::string* trustedComment = nullptr);

// The same for the content of a file, read piece by piece, so that a file of any size is
// checked in little memory: only the prehashed algorithm is accepted here. A file that
// cannot be read fails the check.
std::string CheckMinisignSignatureOfFile(const MinisignPublicKey& key,
                                         std::string_view signatureFile, const std::string& path,
                                         std::string* trustedComment = nullptr);

// The biggest signature file we read: a real one holds two comments and two short lines.
inline constexpr std::size_t kMaxSignatureFileBytes = 16 * 1024;
