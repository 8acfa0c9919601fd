// The RSA key pair of one game site. The movie encrypts the login value "p" with the public half (taken
// from the configuration file as Base64 modulus and exponent); the web service decrypts it with the
// private half, PKCS #1 v1.5. The pair is generated at first start and kept as a PEM file readable only
// by its owner. Immutable after loading: safe to use from any thread.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

typedef struct evp_pkey_st EVP_PKEY;

namespace sandbox {

std::string base64Encode(std::string_view bytes);
// Decodes standard Base64; blanks are read as '+' (a form value whose '+' was not escaped).
std::optional<std::string> base64Decode(std::string_view text);

class SiteKey {
public:
    ~SiteKey();
    SiteKey(const SiteKey&) = delete;
    SiteKey& operator=(const SiteKey&) = delete;

    // Reads the private key at `pemFile`, or generates a new 2048-bit pair and writes it there
    // (mode 0600). Returns null when the file exists but is not a readable RSA key, or cannot be written.
    static std::unique_ptr<SiteKey> loadOrCreate(const std::filesystem::path& pemFile);
    static std::unique_ptr<SiteKey> generate();

    std::string modulusBase64() const;
    std::string exponentBase64() const;

    // RSA PKCS #1 v1.5 with the public key, result in Base64: what the movie does to build "p".
    std::string encryptToBase64(std::string_view plain) const;
    // The reverse with the private key, with implicit rejection: a block whose padding is wrong yields a
    // pseudo-random message (the same for the same block) instead of an error, and the padding is checked
    // without branching on the decrypted bytes, so that neither the answer nor its time tells the sender
    // whether the padding was right (the decryption oracle of PKCS #1 v1.5). A text that is not Base64 of
    // a block of the key's size, or a block not below the modulus, gives an empty message: the sender
    // knows that already.
    std::string decryptSecret(std::string_view text) const;

private:
    explicit SiteKey(EVP_PKEY* key);
    std::string bnParamBase64(const char* name) const;
    // The message a block with wrong padding stands for: its length and k bytes, derived from the block.
    std::pair<std::size_t, std::string> rejectionMessage(const std::string& cipher, std::size_t k) const;

    EVP_PKEY* m_pKey;  // owned
    unsigned char m_rejectionKey[32];  // drawn at construction; keys the rejection messages
};

}  // namespace sandbox
