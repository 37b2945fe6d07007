/*
 * Wraps an OpenSSL digest context for SHA-256. The constructor allocates and initializes it, add
 * feeds bytes, and finishHex finalizes, formats the digest and reinitializes, so one object can
 * hash input after input. hex is the one-shot form.
 */
#include "radiolibrary/Sha256.h"

#include <openssl/evp.h>

namespace tess {

void Sha256::Free::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    restart();
}

Sha256::~Sha256() = default;

void Sha256::restart() {
    EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
}

void Sha256::add(const void* data, std::size_t size) {
    EVP_DigestUpdate(context_.get(), data, size);
}

std::string Sha256::finishHex() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest.data(), &length);
    // Restarting here makes the next add begin a fresh digest.
    restart();
    std::string out;
    out.reserve(length * 2u);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble, then low; e.g. the byte 0xA5 becomes "a5".
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 0xf];
    }
    return out;
}

std::string Sha256::hex(std::string_view bytes) {
    Sha256 hasher;
    hasher.add(bytes);
    return hasher.finishHex();
}

}  // namespace tess
