#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Environment variables for tests that steer SDL through them, on any system.
namespace quillop::testing_env {

inline void set(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

inline void unset(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");  // an empty value removes the variable there
#else
  ::unsetenv(name);
#endif
}

// Puts a variable back as it was when the test ends.
class Saved {
 public:
  explicit Saved(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~Saved() {
    if (value_)
      set(name_, *value_);
    else
      unset(name_);
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

}  // namespace quillop::testing_env
