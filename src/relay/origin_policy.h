// Which pages may use the relay, by the Origin their browser sends with the WebSocket's
// request: those given with --allow-origin, or with none given, a page on the relay's own
// host (the Origin "http://" or "https://" and the request's Host).
//
// Supports: origins as scheme://host[:port], compared without regard to case. Does not: let
// a request without an Origin, or with the Origin "null" (a page from disk, a sandbox), in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillop::relay {

class OriginPolicy {
 public:
  // `allowed` as given on the command line (well formed: see valid_origin).
  explicit OriginPolicy(std::vector<std::string> allowed);

  bool allows(std::string_view origin, std::string_view host) const;

 private:
  std::vector<std::string> allowed_;
};

// Whether `origin` is an http or https origin: a scheme, "://" and a host, with no path.
bool valid_origin(std::string_view origin);

}  // namespace quillop::relay
