// The cost of one customisation password check (an Argon2id verification at
// the interactive limits) and of making the hash, against baselines of the
// same run: SHA-256 of the same text and a plain constant-time comparison.
#include "dialogs/system/customise_password.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <QString>

namespace {

const QString kPassword = QStringLiteral("pomu2026");

void BM_PasswordCheck(benchmark::State& state) {
  const QString stored = HashPassword(kPassword);
  if (stored.isEmpty()) state.SkipWithError("no hash");
  for (auto _ : state) benchmark::DoNotOptimize(PasswordMatches(stored, kPassword));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasswordHash(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(HashPassword(kPassword));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baselines: what a check of the text in the clear or a quick digest costs.
void BM_Sha256Baseline(benchmark::State& state) {
  const QByteArray bytes = kPassword.toUtf8();
  unsigned char digest[crypto_hash_sha256_BYTES];
  for (auto _ : state) {
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()));
    benchmark::DoNotOptimize(digest);
  }
}
BENCHMARK(BM_Sha256Baseline)->UseRealTime();

void BM_PlainCompareBaseline(benchmark::State& state) {
  const QByteArray stored = kPassword.toUtf8();
  const QByteArray typed = kPassword.toUtf8();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        sodium_memcmp(stored.constData(), typed.constData(), static_cast<size_t>(stored.size())));
}
BENCHMARK(BM_PlainCompareBaseline)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
