// The duel's seed, agreed so that neither peer chooses it: each commits to a secret of its
// own (the SHA-256 of it) before either reveals one, and the seed is the SHA-256 of both
// secrets, player 1's first. A peer that reveals a secret other than the one it committed to
// is caught, and no seed comes of it.
//
// Holds: this peer's secret, the friend's commitment and, once revealed, the seed. The
// secret comes from the caller's own entropy (the browser's in the page). Not supported: more
// than two peers, or a second agreement on one object.
#pragma once

#include <optional>

#include "duel/sha256.h"

namespace quillop {

class SeedAgreement {
 public:
  // `player` is 1 or 2: whose secret comes first in the seed.
  SeedAgreement(int player, const Digest& secret);

  Digest commitment() const;
  // The friend's commitment; only the first one counts.
  void take_commitment(const Digest& commitment);
  // The secret to send: only once the friend's commitment is in, so that the friend cannot
  // choose its secret knowing this one.
  std::optional<Digest> reveal() const;
  // The friend's secret: true when it matches its commitment, and the seed is then known.
  bool take_reveal(const Digest& secret);
  std::optional<Digest> seed() const { return seed_; }

 private:
  int player_;
  Digest secret_;
  std::optional<Digest> friend_commitment_;
  std::optional<Digest> seed_;
};

}  // namespace quillop
