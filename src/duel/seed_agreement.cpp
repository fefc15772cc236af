// Commit and reveal: the seed from two secrets, each checked against its commitment.
#include "duel/seed_agreement.h"

#include <array>

namespace quillop {

namespace {

// The commitment hashes the secret under a tag of its own, so that a commitment can never be
// mistaken for a seed, whose hash takes two secrets.
Digest commit_to(const Digest& secret) {
  std::array<std::uint8_t, 40> message{'Q', 'U', 'I', 'L', 'L', 'O', 'P', '1'};
  std::copy(secret.begin(), secret.end(), message.begin() + 8);
  return sha256(message);
}

}  // namespace

SeedAgreement::SeedAgreement(int player, const Digest& secret) : player_(player), secret_(secret) {}

Digest SeedAgreement::commitment() const {
  return commit_to(secret_);
}

void SeedAgreement::take_commitment(const Digest& commitment) {
  if (!friend_commitment_) friend_commitment_ = commitment;
}

std::optional<Digest> SeedAgreement::reveal() const {
  if (!friend_commitment_) return std::nullopt;
  return secret_;
}

bool SeedAgreement::take_reveal(const Digest& secret) {
  if (!friend_commitment_ || seed_ || commit_to(secret) != *friend_commitment_) return false;
  const Digest& first = player_ == 1 ? secret_ : secret;
  const Digest& second = player_ == 1 ? secret : secret_;
  std::array<std::uint8_t, 64> both{};
  std::copy(first.begin(), first.end(), both.begin());
  std::copy(second.begin(), second.end(), both.begin() + 32);
  seed_ = sha256(both);
  return true;
}

}  // namespace quillop
