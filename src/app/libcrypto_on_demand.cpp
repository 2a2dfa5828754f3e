// libcrypto hashes the drawing log's chain when a log is verified (the
// processor's SHA instructions), nothing else: loaded at the first call, it is
// not loaded by a start. Declared by OpenSSL's own header, so that each
// function keeps libcrypto's signature. Without the library no digest is made
// and the verification says it cannot compute SHA-256.
#include <openssl/evp.h>

#include "app/on_demand_library.h"

namespace {

OnDemandLibrary libcrypto("libcrypto.so.3");

}  // namespace

extern "C" {

EVP_MD* EVP_MD_fetch(OSSL_LIB_CTX* ctx, const char* algorithm, const char* properties) {
  POMU_FORWARD(libcrypto, EVP_MD_fetch, nullptr, ctx, algorithm, properties);
}

void EVP_MD_free(EVP_MD* md) { POMU_FORWARD(libcrypto, EVP_MD_free, void(), md); }

EVP_MD_CTX* EVP_MD_CTX_new() { POMU_FORWARD(libcrypto, EVP_MD_CTX_new, nullptr); }

void EVP_MD_CTX_free(EVP_MD_CTX* ctx) { POMU_FORWARD(libcrypto, EVP_MD_CTX_free, void(), ctx); }

int EVP_DigestInit_ex2(EVP_MD_CTX* ctx, const EVP_MD* type, const OSSL_PARAM params[]) {
  POMU_FORWARD(libcrypto, EVP_DigestInit_ex2, 0, ctx, type, params);
}

int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* d, size_t cnt) {
  POMU_FORWARD(libcrypto, EVP_DigestUpdate, 0, ctx, d, cnt);
}

int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s) {
  POMU_FORWARD(libcrypto, EVP_DigestFinal_ex, 0, ctx, md, s);
}

}  // extern "C"
