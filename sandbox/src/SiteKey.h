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
    // The reverse with the private key; nothing when the text is not Base64 or does not decrypt.
    std::optional<std::string> decryptBase64(std::string_view text) const;

private:
    explicit SiteKey(EVP_PKEY* key);
    std::string bnParamBase64(const char* name) const;

    EVP_PKEY* m_pKey;  // owned
};

}  // namespace sandbox
