#include "SiteKey.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace sandbox {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

}  // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    std::string in(text);
    for (char& c : in) {
        if (c == ' ') c = '+';
    }
    if (in.empty() || in.size() % 4 != 0) return std::nullopt;
    std::string out(in.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(in.data()),
                                  static_cast<int>(in.size()));
    if (n < 0) return std::nullopt;
    std::size_t padding = 0;
    if (in.back() == '=') ++padding;
    if (in.size() > 1 && in[in.size() - 2] == '=') ++padding;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

SiteKey::SiteKey(EVP_PKEY* key) : m_pKey(key) {}

SiteKey::~SiteKey() { EVP_PKEY_free(m_pKey); }

std::unique_ptr<SiteKey> SiteKey::generate()
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key) return nullptr;
    return std::unique_ptr<SiteKey>(new SiteKey(key));
}

std::unique_ptr<SiteKey> SiteKey::loadOrCreate(const std::filesystem::path& pemFile)
{
    std::error_code ec;
    if (std::filesystem::exists(pemFile, ec)) {
        FilePtr f(std::fopen(pemFile.c_str(), "rb"));
        if (!f) return nullptr;
        EVP_PKEY* key = PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr);
        if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
            EVP_PKEY_free(key);
            return nullptr;
        }
        return std::unique_ptr<SiteKey>(new SiteKey(key));
    }
    auto created = generate();
    if (!created) return nullptr;
    std::filesystem::create_directories(pemFile.parent_path(), ec);
    // Create the file empty and owner-only before the secret goes in.
    const auto temp = std::filesystem::path(pemFile).concat(".new");
    { std::ofstream touch(temp, std::ios::binary | std::ios::trunc); if (!touch) return nullptr; }
    std::filesystem::permissions(temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    if (ec) return nullptr;
    {
        FilePtr f(std::fopen(temp.c_str(), "wb"));
        if (!f || PEM_write_PrivateKey(f.get(), created->m_pKey, nullptr, nullptr, 0, nullptr, nullptr) != 1)
            return nullptr;
    }
    std::filesystem::rename(temp, pemFile, ec);
    if (ec) return nullptr;
    return created;
}

std::string SiteKey::bnParamBase64(const char* name) const
{
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(m_pKey, name, &bn) != 1) return {};
    std::string bytes(static_cast<std::size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(bn);
    return base64Encode(bytes);
}

std::string SiteKey::modulusBase64() const { return bnParamBase64(OSSL_PKEY_PARAM_RSA_N); }
std::string SiteKey::exponentBase64() const { return bnParamBase64(OSSL_PKEY_PARAM_RSA_E); }

std::string SiteKey::encryptToBase64(std::string_view plain) const
{
    CtxPtr ctx(EVP_PKEY_CTX_new(m_pKey, nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return {};
    const auto* in = reinterpret_cast<const unsigned char*>(plain.data());
    std::size_t outLen = 0;
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, in, plain.size()) != 1) return {};
    std::string out(outLen, '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, in, plain.size()) != 1)
        return {};
    out.resize(outLen);
    return base64Encode(out);
}

std::optional<std::string> SiteKey::decryptBase64(std::string_view text) const
{
    const auto cipher = base64Decode(text);
    if (!cipher) return std::nullopt;
    CtxPtr ctx(EVP_PKEY_CTX_new(m_pKey, nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(cipher->data());
    std::size_t outLen = 0;
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &outLen, in, cipher->size()) != 1) return std::nullopt;
    std::string out(outLen, '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, in, cipher->size()) != 1)
        return std::nullopt;
    out.resize(outLen);
    return out;
}

}  // namespace sandbox
