// Environment variables set for one test and put back afterwards.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// Each change passes through put(), which saves the old value before it touches the variable; the
// destructor then replays what was saved.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  // One variable set (or unset, for no value) at once.
  ScopedEnvironment(const std::string& name, const std::optional<std::string>& value) { put(name, value); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  void set(const std::string& name, const std::string& value) { put(name, value); }
  void unset(const std::string& name) { put(name, std::nullopt); }
  void put(const std::string& name, const std::optional<std::string>& value) {
    remember(name);
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

 private:
  void remember(const std::string& name) {
    // The first saved value stays: after set("A", "1") and set("A", "2"), A returns to what it
    // held before both.
    if (saved_.count(name)) return;
    const char* value = std::getenv(name.c_str());
    // Copied, because a later setenv may invalidate getenv's pointer. An empty optional means the
    // variable was unset, which differs from set to "".
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> saved_;
};
