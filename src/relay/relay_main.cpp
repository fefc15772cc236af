// quillop-relay's entry: reads the options, answers --help and --version, runs the server.
#include <iostream>
#include <string_view>
#include <vector>

#include "relay/relay_options.h"
#include "relay/relay_server.h"

int main(int argc, char** argv) {
  using namespace quillop::relay;
  // argv[0], the program's name, is skipped; the views point into argv, which lasts as long as
  // main.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parse_relay_options(args);
  // A bad command line exits with status 2 before anything is read or bound.
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "quillop-relay: " << *error << "\n";
    return 2;
  }
  const RelayOptions& options = std::get<RelayOptions>(parsed);
  // Help is checked before version, so "--help --version" prints only the usage.
  if (options.help) {
    std::cout << relay_usage();
    return 0;
  }
  if (options.version) {
    std::cout << "quillop-relay " << QUILLOP_VERSION << "\n";
    return 0;
  }
  return run_relay_server(options);
}
