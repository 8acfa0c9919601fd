#include "SecretCompare.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace sandbox {

namespace {

struct Digest {
    unsigned char bytes[EVP_MAX_MD_SIZE] = {};
    unsigned int size = 0;
};

Digest sha256(std::string_view text)
{
    Digest d;
    EVP_Digest(text.data(), text.size(), d.bytes, &d.size, EVP_sha256(), nullptr);
    return d;
}

}  // namespace

// Both texts are hashed first, so the comparison always runs over the same number of bytes.
bool sameSecret(std::string_view a, std::string_view b)
{
    const Digest da = sha256(a);
    const Digest db = sha256(b);
    return da.size == db.size && CRYPTO_memcmp(da.bytes, db.bytes, da.size) == 0 && a.size() == b.size();
}

}  // namespace sandbox
