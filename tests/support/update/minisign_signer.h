// A key pair for tests that signs in minisign's format, so tests can make good, tampered
// and foreign signatures without the minisign tool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TestSigningKey {
  public:
    // A fresh random key pair with a random key id.
    TestSigningKey();

    // The second line of the public-key file: base64 of "Ed", key id and key.
    std::string PublicKeyLine() const;
    // The text of a ".minisig" file for the content: prehashed ("ED") or legacy ("Ed").
    std::string Sign(std::string_view content, bool prehashed = true,
                     std::string_view trustedComment = "timestamp:1765000000\tfile:test") const;

    std::array<std::uint8_t, 8> keyId{};

  private:
    std::array<unsigned char, 32> public_{};
    std::array<unsigned char, 64> secret_{};
};

// The trusted comment our publishing script writes: the file's name on the server and the
// version it belongs to.
std::string ReleaseComment(std::string_view file, std::string_view version);

// The base64 text of bytes, standard alphabet with padding.
std::string Base64(std::string_view bytes);
