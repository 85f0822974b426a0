/*
 * Computes the card fingerprint with OpenSSL's SipHash MAC, set for an 8-byte output with 1
 * compression round and 3 finalization rounds. The text is trimmed first, so cards that differ
 * only in surrounding white space share a fingerprint. Any failure to obtain or run the MAC aborts
 * the process instead of returning a value.
 */
#include "preview/card_hash.hpp"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/text.hpp"

namespace qr {

namespace {

// One deleter type serves both unique_ptr kinds through overloading.
struct MacDeleter {
  void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
  void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};

// The key is fixed and public: the fingerprint links two runs of the tool, it is not a secret.
constexpr unsigned char kKey[16] = {};

[[noreturn]] void crypto_unavailable() {
  std::fputs("quarn-ruvaz: OpenSSL's SipHash is unavailable\n", stderr);
  std::abort();
}

}  // namespace

std::string card_hash(std::string_view text) {
  const std::string_view trimmed = trim(text);
  std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_SIPHASH, nullptr));
  if (!mac) crypto_unavailable();
  std::unique_ptr<EVP_MAC_CTX, MacDeleter> ctx(EVP_MAC_CTX_new(mac.get()));
  if (!ctx) crypto_unavailable();

  std::size_t size = 8;
  unsigned int c_rounds = 1;
  unsigned int d_rounds = 3;
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
      OSSL_PARAM_construct_end(),
  };
  // 0xFF never occurs in UTF-8, so it marks where the text ends.
  const unsigned char terminator = 0xFF;
  unsigned char out[8] = {};
  std::size_t out_len = 0;
  if (EVP_MAC_init(ctx.get(), kKey, sizeof kKey, params) != 1 ||
      EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(trimmed.data()), trimmed.size()) != 1 ||
      EVP_MAC_update(ctx.get(), &terminator, 1) != 1 ||
      EVP_MAC_final(ctx.get(), out, &out_len, sizeof out) != 1 || out_len != sizeof out) {
    crypto_unavailable();
  }
  std::uint64_t value = 0;
  // The 8 output bytes are read as a little-endian integer, with out[0] the lowest byte. So out =
  // 01 00 00 00 00 00 00 00 prints as 0000000000000001.
  for (int i = 7; i >= 0; --i) value = (value << 8) | out[i];
  // 16 digits plus the terminating NUL.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
  return hex;
}

}  // namespace qr
