// The relay's network side: one thread that accepts HTTP connections, upgrades those for
// /relay to WebSockets fed to RelayCore, and serves the static folder to the others.
//
// Supports: plain HTTP/1.1 and WebSocket on one address and port, IPv4 or IPv6; stops on
// SIGINT or SIGTERM. Does not: speak TLS (the host's reverse proxy does).
#pragma once

#include "relay/relay_options.h"

namespace quillop::relay {

// Runs until stopped; the exit status (2 at once for a TURN secret file it may not use). Prints
// "quillop-relay: listening on ADDRESS:PORT" on standard output once it accepts connections, and a
// line for each refusal on standard error.
int run_relay_server(const RelayOptions& options);

}  // namespace quillop::relay
