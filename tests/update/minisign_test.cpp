// The signature check: good signatures of both algorithms pass; a changed file, another
// key, a changed trusted comment and every malformed signature file fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "support/update/minisign_signer.h"
#include "update/minisign.h"

namespace {
// The explicit length keeps the bytes after the embedded zero byte, which a constructor reading up
// to the first zero would cut off.
const std::string kContent = std::string("\x7f"
                                         "ELF program bytes\0\xff\x01",
                                         22);

// A key that fails to parse is reported but replaced by a default one, so the test goes on and its
// other checks fail too.
MinisignPublicKey KeyOf(const TestSigningKey& signer) {
    const auto key = ParseMinisignPublicKey(signer.PublicKeyLine());
    EXPECT_TRUE(key.has_value());
    return key.value_or(MinisignPublicKey{});
}

// Every line ends in "\n" afterwards, even if the input's last one did not, so "a\nb" with index 1
// and "x" gives "a\nx\n". An index past the last line changes nothing.
std::string ReplaceLine(const std::string& text, int index, const std::string& line) {
    std::istringstream in(text);
    std::string out;
    std::string current;
    for (int i = 0; std::getline(in, current); ++i) {
        out += (i == index ? line : current) + "\n";
    }
    return out;
}

std::string Flip(std::string text, std::size_t at) {
    // Flips the lowest bit, so 'E' (0x45) becomes 'D' (0x44). The copy is changed and the caller's
    // text is left as it was.
    text[at] = static_cast<char>(text[at] ^ 0x01);
    return text;
}
} // namespace

TEST(Minisign, GoodSignaturesOfBothAlgorithmsPass) {
    const TestSigningKey signer;
    const MinisignPublicKey key = KeyOf(signer);
    // true is the prehashed form and false the legacy one; each must pass as written, with CRLF
    // line ends and over an empty file.
    for (const bool prehashed : {true, false}) {
        SCOPED_TRACE(prehashed ? "ED" : "Ed");
        const std::string signature = signer.Sign(kContent, prehashed);
        EXPECT_EQ(CheckMinisignSignature(key, signature, kContent), "");
        // Line ends written on another system.
        std::string crlf;
        for (char c : signature) {
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        EXPECT_EQ(CheckMinisignSignature(key, crlf, kContent), "");
        EXPECT_EQ(CheckMinisignSignature(key, signer.Sign("", prehashed), ""), "");
    }
}

TEST(Minisign, WhatFailsTheCheck) {
    const TestSigningKey signer;
    const TestSigningKey other;
    const MinisignPublicKey key = KeyOf(signer);
    const std::string good = signer.Sign(kContent);
    const std::string legacy = signer.Sign(kContent, false);

    // A foreign key's signature under our key id: the key id matches, the signature does not.
    TestSigningKey impostor;
    // Copying the key id makes the check get past the key-id comparison, so the case can only fail
    // on the signature bytes.
    impostor.keyId = signer.keyId;

    struct Case {
        const char* name;
        std::string signature;
        std::string content;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"one byte of the file changed", good, Flip(kContent, 5),
         "signature does not match the file"},
        {"legacy, one byte changed", legacy, Flip(kContent, 0),
         "signature does not match the file"},
        {"file cut short", good, kContent.substr(1), "signature does not match the file"},
        {"another key", other.Sign(kContent), kContent, "signed with another key"},
        {"our key id, another key", impostor.Sign(kContent), kContent,
         "signature does not match the file"},
        {"trusted comment changed", ReplaceLine(good, 2, "trusted comment: timestamp:1\tfile:x"),
         kContent, "trusted comment signature does not verify"},
        {"empty", "", kContent, "signature file incomplete"},
        {"three lines", ReplaceLine(good, 3, ""), kContent,
         "signature is not valid base64 of the right length"},
        {"no untrusted comment", ReplaceLine(good, 0, "comment: x"), kContent,
         "signature file has no comment lines"},
        {"no trusted comment", ReplaceLine(good, 2, "comment: x"), kContent,
         "signature file has no comment lines"},
        {"signature not base64", ReplaceLine(good, 1, "!!!!"), kContent,
         "signature is not valid base64 of the right length"},
        {"signature too short", ReplaceLine(good, 1, Base64("EDabcdefgh")), kContent,
         "signature is not valid base64 of the right length"},
        {"unknown algorithm", ReplaceLine(good, 1, Base64("Xx" + std::string(72, 'a'))), kContent,
         "unknown signature algorithm"},
        {"oversized", good + std::string(kMaxSignatureFileBytes, '\n'), kContent,
         "signature file too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckMinisignSignature(key, c.signature, c.content), c.why);
    }
}

TEST(Minisign, PublicKeyLine) {
    const TestSigningKey signer;
    const std::string line = signer.PublicKeyLine();
    // Leading spaces and a trailing newline around the key line are accepted.
    const auto key = ParseMinisignPublicKey("  " + line + "\n");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->keyId, signer.keyId);

    EXPECT_FALSE(ParseMinisignPublicKey(""));
    // Dropping the first four characters must make the line unusable as a key.
    EXPECT_FALSE(ParseMinisignPublicKey(line.substr(4)));
    EXPECT_FALSE(ParseMinisignPublicKey("untrusted comment: minisign public key"));
    std::string wrongAlgorithm = line;
    wrongAlgorithm[1] = 'U'; // "Ed" becomes "ED", a signature algorithm, not a key's
    EXPECT_FALSE(ParseMinisignPublicKey(wrongAlgorithm));
}

// A file larger than one piece of reading, checked without holding it in memory: every
// byte counts, and a good signature hands out its trusted comment.
TEST(Minisign, LargeFileIsCheckedPieceByPiece) {
    const TestSigningKey signer;
    TempDir dir;
    // 3 × 65536 + 7 = 196615 bytes. The values i × 131 mod 251 do not line up with a 64 KiB
    // boundary, so no two pieces are the same.
    std::string content(3 * 64 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 131 % 251);
    }
    const std::string path = dir.Touch("program", content);
    const std::string signature = signer.Sign(content, true, "file:program\tversion:1");
    std::string comment;
    EXPECT_EQ(CheckMinisignSignatureOfFile(KeyOf(signer), signature, path, &comment), "");
    EXPECT_EQ(comment, "file:program\tversion:1");
    // The first byte, the first byte of the second 64 KiB piece and the last byte must each change
    // the result.
    for (const std::size_t at : {std::size_t{0}, std::size_t{64 * 1024}, content.size() - 1}) {
        SCOPED_TRACE(at);
        dir.Touch("program", Flip(content, at));
        // Cleared so that a comment left over from the good check cannot pass for one the failing
        // check handed out.
        comment.clear();
        EXPECT_EQ(CheckMinisignSignatureOfFile(KeyOf(signer), signature, path, &comment),
                  "signature does not match the file");
        EXPECT_EQ(comment, "") << "a refused signature vouches for nothing";
    }
}

TEST(Minisign, FileThatCannotBeReadFails) {
    const TestSigningKey signer;
    TempDir dir;
    dir.MakeFolder("folder");
    // A missing file and a folder both give an error text instead of a pass.
    EXPECT_NE(CheckMinisignSignatureOfFile(KeyOf(signer), signer.Sign(""), dir / "missing"), "");
    EXPECT_NE(CheckMinisignSignatureOfFile(KeyOf(signer), signer.Sign(""), dir / "folder"), "");
    const std::string path = dir.Touch("program", kContent);
    EXPECT_EQ(CheckMinisignSignatureOfFile(KeyOf(signer), signer.Sign(kContent), path), "");
}

// Signatures made by the minisign tool itself, in both of its formats.
TEST(Minisign, SignaturesOfTheMinisignTool) {
    // std::system returns 0 only when "minisign -v" runs and exits with 0.
    if (std::system("minisign -v >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "minisign is not installed";
    }
    TempDir dir;
    const std::string file = dir.Touch("Selvokari.exe", kContent);
    // Every command runs inside the temporary folder; the single quotes keep the path as one shell
    // word.
    const std::string keys = "cd '" + dir.Path() + "' && ";
    // "-W" makes a key without a password, so no command waits for input.
    ASSERT_EQ(std::system((keys + "minisign -G -W -p key.pub -s key.sec >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((keys + "minisign -S -s key.sec -m Selvokari.exe -x ed.minisig "
                                  "-t 'version 2.2.1.2' >/dev/null")
                              .c_str()),
              0);
    // "-l" signs in the legacy format, so both formats exist for the same file.
    ASSERT_EQ(std::system((keys + "minisign -S -l -s key.sec -m Selvokari.exe -x legacy.minisig "
                                  ">/dev/null")
                              .c_str()),
              0);
    std::istringstream pub(dir.Read("key.pub"));
    std::string comment;
    std::string keyLine;
    // The first line of key.pub is its comment; the key itself is on the second.
    std::getline(pub, comment);
    std::getline(pub, keyLine);
    const auto key = ParseMinisignPublicKey(keyLine);
    ASSERT_TRUE(key.has_value());

    for (const char* signature : {"ed.minisig", "legacy.minisig"}) {
        SCOPED_TRACE(signature);
        EXPECT_EQ(CheckMinisignSignature(*key, dir.Read(signature), kContent), "");
        EXPECT_EQ(CheckMinisignSignature(*key, dir.Read(signature), Flip(kContent, 3)),
                  "signature does not match the file");
    }
    // A file is read piece by piece, which only the prehashed form allows.
    std::string trusted;
    EXPECT_EQ(CheckMinisignSignatureOfFile(*key, dir.Read("ed.minisig"), file, &trusted), "");
    EXPECT_EQ(trusted, "version 2.2.1.2");
    // The legacy signature still verifies in memory above, but the piece-by-piece file check
    // refuses it.
    EXPECT_EQ(CheckMinisignSignatureOfFile(*key, dir.Read("legacy.minisig"), file),
              "legacy signature: a file is checked only against a prehashed one");
    EXPECT_NE(dir.Read("ed.minisig").find("\nRU"), std::string::npos) << "prehashed format";
}
