/*
 * Keeps one RSA key pair on disk and uses it in both directions: encrypting a short text to Base64
 * and decrypting such a text again. Loading reads the PEM file, or makes a pair and puts it in
 * place by way of a temporary file. Decryption runs the raw RSA operation, derives a substitute
 * message from the ciphertext, checks the padding with masks, and lets the mask choose which of
 * the two messages comes out. The mask helpers exist for that last part, where neither a branch
 * nor an index may depend on decrypted bytes.
 */
#include "SiteKey.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace sandbox {

namespace {

struct FileCloser {
    // unique_ptr calls its deleter for non-null pointers only, so a failed fopen never reaches
    // fclose.
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

// Constant-time helpers on masks: all ones for true, all zeros for false, computed without branches.
using Word = std::size_t;
constexpr int kWordBits = sizeof(Word) * 8;
Word ctMsb(Word a) { return Word(0) - (a >> (kWordBits - 1)); }
// The top bit of ~a & (a - 1) is set for zero alone: 0 - 1 wraps to all ones, while any other
// value has the top bit clear in either ~a or a - 1.
Word ctIsZero(Word a) { return ctMsb(~a & (a - 1)); }
Word ctEq(Word a, Word b) { return ctIsZero(a ^ b); }
// Unsigned a < b without a comparison. For 9 and 10 the difference wraps, the top bit ends up set
// and the mask is all ones; for 10 and 10 the expression is 0.
Word ctLt(Word a, Word b) { return ctMsb(a ^ ((a ^ b) | ((a - b) ^ b))); }
Word ctSelect(Word mask, Word a, Word b) { return (mask & a) | (~mask & b); }
unsigned char ctSelect8(Word mask, unsigned char a, unsigned char b)
{
    return static_cast<unsigned char>(ctSelect(mask, a, b));
}

constexpr std::size_t kMinPadding = 8;  // PKCS #1 v1.5: at least eight non-zero padding bytes

std::string hmacSha256(const void* key, std::size_t keyLen, std::string_view data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLen = 0;
    HMAC(EVP_sha256(), key, static_cast<int>(keyLen), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out, &outLen);
    return std::string(reinterpret_cast<const char*>(out), outLen);
}

}  // namespace

std::string base64Encode(std::string_view bytes)
{
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock appends but does not count: 256 bytes need 344 + 1.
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
    // EVP_DecodeBlock counts the bytes that '=' stands for as zeros. 344 characters ending in two
    // '=' give n = 258, of which 256 are data.
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

SiteKey::SiteKey(EVP_PKEY* key) : m_pKey(key)
{
    // This key is not stored in the PEM file, so a block with wrong padding gets another
    // substitute message after a restart.
    RAND_bytes(m_rejectionKey, sizeof m_rejectionKey);
}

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
    // A file that is there but cannot be used ends in null and is left as it is; a new pair would
    // not match the public half already handed out.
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
    // Replacing the mode gives exactly 0600 whatever the umask, also when a temporary file was
    // left over from an earlier run.
    std::filesystem::permissions(temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    if (ec) return nullptr;
    {
        // Opening with "wb" empties the file but keeps its mode. The enclosing block closes it,
        // and so flushes it, before the rename.
        FilePtr f(std::fopen(temp.c_str(), "wb"));
        if (!f || PEM_write_PrivateKey(f.get(), created->m_pKey, nullptr, nullptr, 0, nullptr, nullptr) != 1)
            return nullptr;
    }
    // The temporary file lies in the same directory, so the rename swaps in the whole key at once
    // and no half-written PEM file appears under the final name.
    std::filesystem::rename(temp, pemFile, ec);
    if (ec) return nullptr;
    return created;
}

std::string SiteKey::bnParamBase64(const char* name) const
{
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(m_pKey, name, &bn) != 1) return {};
    // Big-endian without leading zeros: an exponent of 65537 is the bytes 01 00 01 and encodes as
    // AQAB.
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
    // The call without an output buffer asks for the size. PKCS #1 v1.5 takes at most k - 11
    // bytes, 245 for a 2048-bit key; a longer text gives an empty result.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, in, plain.size()) != 1) return {};
    std::string out(outLen, '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, in, plain.size()) != 1)
        return {};
    out.resize(outLen);
    return base64Encode(out);
}

std::pair<std::size_t, std::string> SiteKey::rejectionMessage(const std::string& cipher, std::size_t k) const
{
    const std::string derivationKey = hmacSha256(m_rejectionKey, sizeof m_rejectionKey, cipher);
    std::string bytes;
    // Each round adds 32 bytes made from a running counter, so k = 256 takes eight rounds.
    for (std::uint32_t block = 0; bytes.size() < k; ++block) {
        bytes += hmacSha256(derivationKey.data(), derivationKey.size(),
                            "message" + std::string(reinterpret_cast<const char*>(&block), sizeof block));
    }
    bytes.resize(k);
    const std::string lengthBytes = hmacSha256(derivationKey.data(), derivationKey.size(), "length");
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(lengthBytes[i]);
    // For k = 256 the remainder is 0 to 245, the same range of lengths that a correctly padded
    // message can have.
    return {length % (k - 2 - kMinPadding), std::move(bytes)};
}

std::string SiteKey::decryptSecret(std::string_view text) const
{
    const std::size_t k = static_cast<std::size_t>(EVP_PKEY_get_size(m_pKey));
    const auto cipher = base64Decode(text);
    // The lower bound of 11 bytes keeps the divisor k - 2 - kMinPadding in rejectionMessage above
    // zero.
    if (!cipher || cipher->size() != k || k < 3 + kMinPadding) return {};
    CtxPtr ctx(EVP_PKEY_CTX_new(m_pKey, nullptr));
    std::string em(k, '\0');
    std::size_t emLen = k;
    // Without padding removal OpenSSL returns the whole block of k bytes, so that the check below,
    // and not the library, judges the padding.
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_NO_PADDING) != 1 ||
        EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(em.data()), &emLen,
                         reinterpret_cast<const unsigned char*>(cipher->data()), cipher->size()) != 1 ||
        emLen != k)
        return {};
    // Derived for every block before the padding is looked at, so that good and bad blocks cost
    // the same work.
    const auto [rejectedLength, rejected] = rejectionMessage(*cipher, k);

    // 00 02, at least eight non-zero bytes, 00, the message: checked in constant time.
    const auto byte = [&em](std::size_t i) { return static_cast<Word>(static_cast<unsigned char>(em[i])); };
    Word good = ctEq(byte(0), 0) & ctEq(byte(1), 2);
    Word found = 0;
    Word zeroIndex = 0;
    // Runs to the end of the block even after the first zero; `found` then keeps later zeros from
    // replacing its index.
    for (std::size_t i = 2; i < k; ++i) {
        const Word isZero = ctIsZero(byte(i));
        zeroIndex = ctSelect(~found & isZero, i, zeroIndex);
        found |= isZero;
    }
    // The separator may stand at index 10 at the earliest: 00 02 and eight padding bytes fill 0 to
    // 9. There the shift is 11 and, with k = 256, the length 245.
    good &= found & ~ctLt(zeroIndex, 2 + kMinPadding);
    const Word shift = ctSelect(good, zeroIndex + 1, 0);
    const std::size_t length = ctSelect(good, k - shift, rejectedLength);

    // Moves the message to the front by the secret shift, one bit of the shift per pass over the block.
    for (std::size_t bit = 1; bit < k; bit <<= 1) {
        // A shift of 11 is 1 + 2 + 8, so those three passes move bytes and the others rewrite each
        // byte with itself.
        const Word move = ~ctIsZero(shift & bit);
        for (std::size_t i = 0; i < k; ++i) {
            const unsigned char next = i + bit < k ? static_cast<unsigned char>(em[i + bit]) : 0;
            em[i] = static_cast<char>(ctSelect8(move, next, static_cast<unsigned char>(em[i])));
        }
    }
    for (std::size_t i = 0; i < k; ++i) {
        em[i] = static_cast<char>(ctSelect8(good, static_cast<unsigned char>(em[i]),
                                            static_cast<unsigned char>(rejected[i])));
    }
    em.resize(length);
    return em;
}

}  // namespace sandbox
