// The origin check, as a case-blind comparison with each origin allowed.
#include "relay/origin_policy.h"

#include <algorithm>

namespace quillop::relay {

namespace {

char lower(char c) {
  // Only ASCII letters fold, so every other byte, UTF-8 included, must match exactly.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_text(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as far into b as a is long.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

bool scheme_then(std::string_view origin, std::string_view scheme, std::string_view rest) {
  // The total size test makes the split in `origin` fall exactly after the scheme.
  return origin.size() == scheme.size() + rest.size() &&
         same_text(origin.substr(0, scheme.size()), scheme) &&
         same_text(origin.substr(scheme.size()), rest);
}

}  // namespace

OriginPolicy::OriginPolicy(std::vector<std::string> allowed) : allowed_(std::move(allowed)) {}

bool OriginPolicy::allows(std::string_view origin, std::string_view host) const {
  if (origin.empty()) return false;
  if (allowed_.empty()) {
    // With no list, the origin must equal the scheme followed by the Host, differing only in case;
    // a Host carrying a port matches only an origin with that same port.
    return !host.empty() &&
           (scheme_then(origin, "http://", host) || scheme_then(origin, "https://", host));
  }
  return std::any_of(allowed_.begin(), allowed_.end(),
                     [&](const std::string& one) { return same_text(one, origin); });
}

bool valid_origin(std::string_view origin) {
  std::string_view rest;
  for (std::string_view scheme : {"http://", "https://"}) {
    // This prefix test is case-sensitive, unlike allows.
    if (origin.substr(0, scheme.size()) == scheme) rest = origin.substr(scheme.size());
  }
  // After the scheme, any path, query, fragment, user info or blank refuses the origin.
  return !rest.empty() && rest.find_first_of("/?#@ \t") == std::string_view::npos;
}

}  // namespace quillop::relay
