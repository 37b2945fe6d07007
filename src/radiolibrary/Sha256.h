#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace tess {

// An incremental SHA-256 digest. Songs are hashed piece by piece as they stream in, so nothing
// holds a whole song. Uses OpenSSL's implementation, which takes the processor's SHA extensions
// where it has them.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const void* data, std::size_t size);
    void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
    // The digest as 64 lower-case hexadecimal digits; the hasher starts over afterwards.
    std::string finishHex();

    static std::string hex(std::string_view bytes);

private:
    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    void restart();

    std::unique_ptr<evp_md_ctx_st, Free> context_;
};

}  // namespace tess
